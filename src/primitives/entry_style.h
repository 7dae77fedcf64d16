#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zembrat {

// How every chart shows an entry, whichever others stand beside it: one colour and one marker,
// both its own. The colours are far enough apart in hue and lightness for colour-blind eyes
// to tell most of them apart, and the markers tell apart the rest; each is dark enough to read
// as text on white (a contrast of 3 or more).
struct EntryStyle {
    std::array<int, 3> rgb;
    const char* marker;

    std::string hex() const;  // "#0072b2"
};

// The entry's own style; an entry the table does not name (none this build registers) gets a
// plain dark grey cross.
EntryStyle entryStyle(std::string_view name);

}  // namespace zembrat
