/*
 * Builds the palette for a surface and matches true colours to a palette by searching all of it.
 * In the cube, entry i has red level i % 6, green i / 6 % 6 and blue i / 36, each times 51.
 * Neither function keeps state, so a caller that wants to avoid a repeated search must store the
 * index.
 */
#include "surface/colour_table.h"

#include <algorithm>
#include <cmath>

namespace zembrat {

namespace {

constexpr int kCubeEntries = 216;
constexpr double kLevelStep = 51;
constexpr double kTopLevel = 255;
constexpr ColourEntry kWhite{255, 255, 255, 0};

std::uint8_t toByte(double level) {
    return static_cast<std::uint8_t>(std::lround(level));
}

int squared(int value) {
    return value * value;
}

// Left squared, since only the order matters. The bytes widen to int before subtracting, so
// differences may be negative; the largest sum, 3 * 255 * 255 = 195075, fits.
int distance(const ColourEntry& entry, Rgb colour) {
    return squared(entry.red - colour.red) + squared(entry.green - colour.green) +
           squared(entry.blue - colour.blue);
}

}  // namespace

ColourTable buildColourTable() {
    ColourTable table{};
    // Three accumulators stepped like an odometer; "greater than", not "at least", so each
    // one still shows its top level before it wraps.
    double red = 0;
    double green = 0;
    double blue = 0;
    for (int i = 0; i < kCubeEntries; ++i) {
        table[i] = {toByte(blue), toByte(green), toByte(red), 0};
        red += kLevelStep;
        if (red > kTopLevel) {
            red = 0;
            green += kLevelStep;
        }
        if (green > kTopLevel) {
            green = 0;
            blue += kLevelStep;
        }
    }
    std::fill(table.begin() + kCubeEntries, table.end(), kWhite);
    return table;
}

std::uint8_t nearestColourIndex(const ColourTable& table, Rgb colour) {
    // min_element returns the first of equal minima: in the built table white gives 215, the
    // cube's last entry, not 255.
    const auto nearest = std::min_element(table.begin(), table.end(),
                                          [colour](const ColourEntry& a, const ColourEntry& b) {
                                              return distance(a, colour) < distance(b, colour);
                                          });
    return static_cast<std::uint8_t>(nearest - table.begin());
}

}  // namespace zembrat
