// SDL2's own line, on its software renderer.
#include <string>

#include "primitives/entry_files.h"
#include "primitives/sdl2_raster.h"

namespace zembrat {

namespace {

class Sdl2Primitive : public Sdl2RasterPrimitive {
public:
    // Flushed at once: SDL may batch drawing until it is needed, and the pixels are the point.
    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        SDL_RenderDrawLine(renderer(), s.x1, s.y1, s.x2, s.y2);
        SDL_RenderFlush(renderer());
    }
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
