// SDL2_gfx's lines, aliased (lineRGBA, wide: thickLineRGBA) and antialiased (aalineRGBA), on
// the same software renderer as SDL2's own, black at full opacity.
#include <SDL2_gfxPrimitives.h>

#include <limits>
#include <string>

#include "primitives/library_module.h"
#include "primitives/sdl2_raster.h"

namespace zembrat {

namespace {

class Sdl2GfxPrimitive : public Sdl2RasterPrimitive {
public:
    Sdl2GfxPrimitive(bool antialiased, const RowPitch& pitch)
        : Sdl2RasterPrimitive(pitch), antialiased_(antialiased) {}

    // SDL2_gfx takes 16-bit coordinates, which every segment of the lab fits. Flushed at
    // once, as SDL2's own line is.
    void draw(const Segment& s, const Stroke& stroke) override {
        const auto x1 = static_cast<Sint16>(s.x1);
        const auto y1 = static_cast<Sint16>(s.y1);
        const auto x2 = static_cast<Sint16>(s.x2);
        const auto y2 = static_cast<Sint16>(s.y2);
        if (antialiased_) {
            aalineRGBA(renderer(), x1, y1, x2, y2, 0, 0, 0, 255);
        } else if (stroke.isWide()) {
            thickLineRGBA(renderer(), x1, y1, x2, y2, static_cast<Uint8>(stroke.width), 0, 0, 0,
                          255);
        } else {
            lineRGBA(renderer(), x1, y1, x2, y2, 0, 0, 0, 255);
        }
        SDL_RenderFlush(renderer());
    }

private:
    bool antialiased_;
};

}  // namespace

std::vector<PrimitiveEntry> sdl2GfxEntries() {
    const std::string version = "SDL2_gfx " + std::to_string(SDL2_GFXPRIMITIVES_MAJOR) + '.' +
                                std::to_string(SDL2_GFXPRIMITIVES_MINOR) + '.' +
                                std::to_string(SDL2_GFXPRIMITIVES_MICRO);
    // thickLineRGBA takes a width of a byte; both clip.
    return {
        {{"sdl2-gfx",
          PrimitiveKind::Library,
          version,
          {.widestStroke = std::numeric_limits<Uint8>::max(), .clips = true, .pixelBytes = 4}},
         [](const RowPitch& pitch) { return std::make_unique<Sdl2GfxPrimitive>(false, pitch); }},
        {{"sdl2-gfx-aa",
          PrimitiveKind::Library,
          version,
          {.antialiased = true, .clips = true, .pixelBytes = 4}},
         [](const RowPitch& pitch) { return std::make_unique<Sdl2GfxPrimitive>(true, pitch); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::sdl2GfxEntries);
