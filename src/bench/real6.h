#pragma once

#include <array>
#include <cstdint>

#include "bench/extended.h"

namespace zembrat {

// A six-byte real: byte 0 the exponent biased by 129 (0 means zero), then a 39-bit fraction
// from its lowest byte up, with the sign in the top bit of byte 5. 40 significant bits.
struct Real6 {
    std::array<std::uint8_t, 6> bytes{};

    // Rounds to 40 significant bits, halfway away from zero; too small gives zero.
    // Throws EOverflow (bench/errors.h) when the value is too large (or not a number).
    static Real6 fromExtended(Extended value);
    // Exact.
    Extended toExtended() const;

    friend bool operator==(const Real6&, const Real6&) = default;
};

}  // namespace zembrat
