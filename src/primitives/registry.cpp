#include "primitives/entries.h"
#include "primitives/line_primitive.h"

namespace zembrat {

namespace {

void append(std::vector<PrimitiveEntry>& all, std::vector<PrimitiveEntry> more) {
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<PrimitiveEntry> availablePrimitives() {
    std::vector<PrimitiveEntry> all = zembratPrimitives();
#ifdef ZEMBRAT_HAVE_CAIRO
    append(all, cairoPrimitives());
#endif
    append(all, qtPrimitives());
#ifdef ZEMBRAT_HAVE_SDL2
    append(all, sdl2Primitives());
#endif
#ifdef ZEMBRAT_HAVE_GD
    append(all, gdPrimitives());
#endif
    return all;
}

const std::vector<std::string>& allPrimitiveNames() {
    static const std::vector<std::string> names{"traditional", "real", "digital", "plain", "cairo",
                                                "cairo-aa",    "qt",   "qt-aa",   "sdl2",  "gd"};
    return names;
}

}  // namespace zembrat
