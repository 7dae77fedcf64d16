#include "primitives/entry_style.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zembrat {

namespace {

// Okabe and Ito's and Paul Tol's colour-blind-safe colours, the lighter ones darkened to read
// on white; the filled markers for our own methods and the yardsticks, the hollow ones for
// libraries.
constexpr std::array<std::pair<std::string_view, EntryStyle>, 26> kStyles{{
    {"traditional", {{0, 114, 178}, "●"}}, {"real", {{213, 94, 0}, "■"}},
    {"digital", {{0, 122, 90}, "▲"}},      {"plain", {{0, 0, 0}, "◆"}},
    {"runs", {{51, 34, 136}, "▼"}},        {"runs-wide", {{34, 136, 51}, "▶"}},
    {"wu", {{170, 51, 119}, "★"}},         {"limit", {{102, 102, 102}, "✚"}},
    {"cairo", {{140, 81, 10}, "○"}},       {"cairo-aa", {{176, 120, 0}, "□"}},
    {"cairo-batch", {{102, 51, 0}, "▷"}},  {"cairo-aa-batch", {{153, 102, 0}, "◁"}},
    {"qt", {{136, 34, 85}, "△"}},          {"qt-aa", {{204, 102, 119}, "◇"}},
    {"sdl2", {{17, 122, 139}, "✖"}},       {"gd", {{122, 122, 31}, "▽"}},
    {"sdl2-gfx", {{0, 96, 160}, "⊕"}},     {"sdl2-gfx-aa", {{68, 119, 170}, "⊗"}},
    {"imlib2", {{153, 51, 0}, "▢"}},       {"imlib2-aa", {{187, 85, 51}, "◎"}},
    {"cimg", {{102, 0, 153}, "◊"}},        {"x11", {{68, 68, 153}, "⊖"}},
    {"osmesa", {{153, 0, 0}, "⊞"}},        {"osmesa-smooth", {{204, 68, 68}, "⊠"}},
    {"tiny-skia", {{0, 136, 136}, "◐"}},   {"tiny-skia-aa", {{51, 153, 153}, "◑"}},
}};

// A plugin's: apart from every built-in entry's.
constexpr EntryStyle kPluginStyle{{204, 0, 102}, "☆"};

}  // namespace

std::string EntryStyle::hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

EntryStyle entryStyle(std::string_view name) {
    const auto named =
        std::ranges::find(kStyles, name, &std::pair<std::string_view, EntryStyle>::first);
    return named == kStyles.end() ? kPluginStyle : named->second;
}

}  // namespace zembrat
