/*
 * Checks the 256-entry colour table and the search for the entry nearest to a colour. Indices 0 to
 * 215 form a cube of six levels per channel, 51 apart, and the rest are white. The entries are
 * tested once against literal values and once against a formula, so a mistake in the formula would
 * not go unnoticed.
 */
#include "surface/colour_table.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

constexpr ColourEntry kWhite{255, 255, 255, 0};

TEST(ColourTable, NamedEntries) {
    struct Case {
        int index;
        ColourEntry entry;  // blue, green, red, reserved
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},  {1, {0, 0, 51, 0}},   {4, {0, 0, 204, 0}}, {5, {0, 0, 255, 0}},
        {6, {0, 51, 0, 0}}, {24, {0, 204, 0, 0}}, {36, {51, 0, 0, 0}}, {215, kWhite},
    };
    const ColourTable table = buildColourTable();
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.index], c.entry) << "entry " << c.index;
    }
}

TEST(ColourTable, CubeRunsRedFastestBlueSlowest) {
    const ColourTable table = buildColourTable();
    for (int i = 0; i < 216; ++i) {
        // The index is read as three base-6 digits. For i = 100, blue is 51 * 2 = 102, green is 51
        // * (16 % 6) = 204 and red is 51 * 4 = 204.
        const ColourEntry expected{static_cast<std::uint8_t>(51 * (i / 36)),
                                   static_cast<std::uint8_t>(51 * (i / 6 % 6)),
                                   static_cast<std::uint8_t>(51 * (i % 6)), 0};
        EXPECT_EQ(table[i], expected) << "entry " << i;
    }
}

TEST(ColourTable, LastFortyEntriesAreWhite) {
    const ColourTable table = buildColourTable();
    for (int i = 216; i < 256; ++i) {
        EXPECT_EQ(table[i], kWhite) << "entry " << i;
    }
}

TEST(ColourTable, NearestIndex) {
    struct Case {
        Rgb colour;
        int index;
    };
    // The last case gives 215, not the 255 that a fresh surface is filled with, though both
    // entries are white.
    const Case cases[] = {
        {{179, 0, 0}, 4},       // 25 from (204, 0, 0), 26 from (153, 0, 0)
        {{255, 0, 0}, 5},       // an exact entry
        {{0, 204, 0}, 24},      // an exact entry
        {{255, 255, 255}, 215}  // white stands 41 times; the first one wins
    };
    const ColourTable table = buildColourTable();
    for (const Case& c : cases) {
        // The conversion to int makes the channels print as numbers; a one-byte value would be
        // streamed as a character.
        EXPECT_EQ(nearestColourIndex(table, c.colour), c.index)
            << int{c.colour.red} << ", " << int{c.colour.green} << ", " << int{c.colour.blue};
    }
}

}  // namespace
}  // namespace zembrat
