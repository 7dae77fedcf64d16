/*
 * Looks up a style by name for each entry of the build, collecting colours and markers in sets to
 * catch any two that clash, and measures each colour against white with the contrast function
 * below.
 */
#include "primitives/entry_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "primitives/every_entry.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

// WCAG's contrast of a colour against white: (1 + 0.05) / (its relative luminance + 0.05).
double contrastOnWhite(const std::array<int, 3>& rgb) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    return 1.05 / (luminance + 0.05);
}

TEST(EntryStyle, EveryEntryHasAColourAndAMarkerOfItsOwnReadableOnWhite) {
    // The style of an unknown name stands for the fallback, so an entry that shares its colour
    // counts as missing from the table.
    const EntryStyle unnamed = entryStyle("no such entry");
    std::set<std::string> colours;
    std::set<std::string> markers;
    for (const PrimitiveEntry& entry : everyEntry()) {
        SCOPED_TRACE(entry.info.name);
        const EntryStyle style = entryStyle(entry.info.name);
        EXPECT_NE(style.hex(), unnamed.hex()) << "named in the table";
        EXPECT_TRUE(colours.insert(style.hex()).second) << style.hex() << " taken";
        EXPECT_TRUE(markers.insert(style.marker).second) << style.marker << " taken";
        // A ratio of 3 means a luminance of at most 1.05 / 3 - 0.05 = 0.30.
        EXPECT_GE(contrastOnWhite(style.rgb), 3.0) << style.hex();
    }
}

TEST(EntryStyle, HexIsTheUsualSixDigits) {
    // The zero red channel must keep both digits. The extra parentheses stop the macro splitting
    // its arguments at the commas inside the braces.
    EXPECT_EQ((EntryStyle{{0, 114, 178}, "x"}.hex()), "#0072b2");
}

}  // namespace
}  // namespace zembrat
