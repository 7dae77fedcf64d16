#include <array>

#include "bench/benchmark.h"
#include "primitives/entries.h"
#include "primitives/line_primitive.h"

namespace zembrat {

namespace {

// The kinds' names, in the enumeration's order.
constexpr std::array kKindNames{"method", "yardstick", "library"};

void append(std::vector<PrimitiveEntry>& all, std::vector<PrimitiveEntry> more) {
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
}

}  // namespace

const char* kindName(PrimitiveKind kind) {
    return kKindNames.at(static_cast<std::size_t>(kind));
}

std::vector<PrimitiveEntry> availablePrimitives() {
    std::vector<PrimitiveEntry> all = zembratPrimitives();
    append(all, runsPrimitives());
    append(all, wuPrimitives());
    append(all, limitPrimitives());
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
    // The libraries' names stand here too, since a build leaves out the files of those it
    // lacks; a test holds every build's entries to this list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Method method : kMethods) {
            all.emplace_back(methodName(method));
        }
        all.insert(all.end(), {"plain", "runs", "wu", "limit", "cairo", "cairo-aa", "qt", "qt-aa",
                               "sdl2", "gd"});
        return all;
    }();
    return names;
}

}  // namespace zembrat
