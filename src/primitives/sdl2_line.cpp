// SDL2's own line, on its software renderer.
#include <span>
#include <string>
#include <vector>

#include "primitives/library_module.h"
#include "primitives/sdl2_raster.h"

namespace zembrat {

namespace {

class Sdl2Primitive : public Sdl2RasterPrimitive {
public:
    using Sdl2RasterPrimitive::Sdl2RasterPrimitive;

    // Flushed at once: SDL may batch drawing until it is needed, and the pixels are the point.
    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        SDL_RenderDrawLine(renderer(), s.x1, s.y1, s.x2, s.y2);
        SDL_RenderFlush(renderer());
    }

    void drawPath(std::span<const Segment> path, const Stroke& /*one pixel*/) override {
        pathVertices(path, vertices_, [](int x, int y) { return SDL_Point{x, y}; });
        SDL_RenderDrawLines(renderer(), vertices_.data(), static_cast<int>(vertices_.size()));
        SDL_RenderFlush(renderer());
    }

private:
    std::vector<SDL_Point> vertices_;
};

}  // namespace

std::vector<PrimitiveEntry> sdl2Entries() {
    SDL_version version;
    SDL_GetVersion(&version);
    const std::string name = "SDL " + std::to_string(version.major) + '.' +
                             std::to_string(version.minor) + '.' + std::to_string(version.patch);
    // SDL_RenderDrawLine draws one-pixel lines only, clipped; SDL_RenderDrawLines a path.
    return {{{"sdl2",
              PrimitiveKind::Library,
              name,
              {.clips = true, .pathInOneCall = true, .pixelBytes = 4}},
             [](const RowPitch& pitch) { return std::make_unique<Sdl2Primitive>(pitch); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::sdl2Entries);
