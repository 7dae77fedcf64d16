#pragma once

#include <array>
#include <cstdint>

namespace zembrat {

// One colour-table entry, laid out as the platform's bitmap palette stores it.
struct ColourEntry {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t reserved;

    friend bool operator==(const ColourEntry&, const ColourEntry&) = default;
};

using ColourTable = std::array<ColourEntry, 256>;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6 by 6 by 6 colour cube (red fastest, blue slowest) followed by 40 whites.
ColourTable buildColourTable();

// The entry closest to the colour in RGB space; the lowest index wins a tie.
std::uint8_t nearestColourIndex(const ColourTable& table, Rgb colour);

}  // namespace zembrat
