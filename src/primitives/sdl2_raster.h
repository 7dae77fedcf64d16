#pragma once
// SDL2's software renderer on an ARGB8888 surface in memory: no window, no display. Shared by
// SDL2's own line and SDL2_gfx's, which draw through the same renderer.
#include <SDL.h>

#include <vector>

#include "primitives/errors.h"
#include "primitives/line_primitive.h"
#include "support/page_aligned.h"

namespace zembrat {

class Sdl2RasterPrimitive : public LinePrimitive {
public:
    explicit Sdl2RasterPrimitive(const RowPitch& pitch)
        : pixels_(static_cast<std::size_t>(pitch.bytesFor(4)) * kHeight),
          surface_(SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), kWidth, kHeight, 32,
                                                      pitch.bytesFor(4), SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (renderer_ == nullptr) {
            SDL_FreeSurface(surface_);
            throw PrimitiveSetUpError("SDL2", SDL_GetError());
        }
        clear();
    }
    ~Sdl2RasterPrimitive() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Sdl2RasterPrimitive(const Sdl2RasterPrimitive&) = delete;
    Sdl2RasterPrimitive& operator=(const Sdl2RasterPrimitive&) = delete;

    void clear() override {
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFlush(renderer_);
    }

    // Black ink on white: the coverage is how far red fell.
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

    std::optional<int> pitchBytes() const override { return surface_->pitch; }

protected:
    SDL_Renderer* renderer() const { return renderer_; }

private:
    PageAlignedVector<Uint8> pixels_;  // the surface's, rows laid out as the sweep asks
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace zembrat
