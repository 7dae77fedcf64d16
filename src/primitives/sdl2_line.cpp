// SDL2's software renderer on an ARGB8888 surface in memory: no window, no display.
#include <SDL.h>

#include <stdexcept>
#include <string>

#include "primitives/entry_files.h"
#include "primitives/errors.h"

namespace zembrat {

namespace {

class Sdl2Primitive : public LinePrimitive {
public:
    Sdl2Primitive()
        : surface_(
              SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (renderer_ == nullptr) {
            SDL_FreeSurface(surface_);
            throw PrimitiveSetUpError("SDL2", SDL_GetError());
        }
        clear();
    }
    ~Sdl2Primitive() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Sdl2Primitive(const Sdl2Primitive&) = delete;
    Sdl2Primitive& operator=(const Sdl2Primitive&) = delete;

    // Flushed at once: SDL may batch drawing until it is needed, and the pixels are the point.
    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        SDL_RenderDrawLine(renderer_, s.x1, s.y1, s.x2, s.y2);
        SDL_RenderFlush(renderer_);
    }

    void clear() override {
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFlush(renderer_);
    }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            for (int x = 0; x < kWidth; ++x) {
                const auto red = static_cast<std::uint8_t>((row[x] >> 16) & 0xFF);
                coverage.values.push_back(static_cast<std::uint8_t>(255 - red));
            }
        }
        return coverage;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace

std::vector<PrimitiveEntry> sdl2Entries() {
    SDL_version version;
    SDL_GetVersion(&version);
    const std::string name = "SDL " + std::to_string(version.major) + '.' +
                             std::to_string(version.minor) + '.' + std::to_string(version.patch);
    // SDL_RenderDrawLine draws one-pixel lines only.
    return {{{"sdl2", PrimitiveKind::Library, name, {}},
             [] { return std::make_unique<Sdl2Primitive>(); }}};
}

}  // namespace zembrat
