#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bench/soft_extended.h"

namespace zembrat {

// The format of the benchmark's arithmetic: 64-bit significands, every result rounded once to
// nearest, ties to even. Where long double is the x87 unit's extended format it is that, so the
// x86 code is what it always was; elsewhere, or where the build asks for it to test it
// (ZEMBRAT_SOFT_EXTENDED), the same arithmetic in software.
#if LDBL_MANT_DIG == 64 && !defined(ZEMBRAT_SOFT_EXTENDED)
#define ZEMBRAT_X87_EXTENDED 1
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// A value's parts: (-1)^negative x significand x 2^(exponent - 63), the significand's top bit
// set unless it is zero.
struct ExtendedParts {
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
};

#ifdef ZEMBRAT_X87_EXTENDED

namespace x87 {
// The layout in memory: the significand, then the sign and the exponent biased by 16383.
inline constexpr int kBias = 16383;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7fff;
}  // namespace x87

inline ExtendedParts partsOf(Extended value) {
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&top, reinterpret_cast<const char*>(&value) + 8, sizeof top);
    return {(top & x87::kSignBit) != 0, (top & x87::kExponentMask) - x87::kBias, significand};
}

inline Extended extendedOf(const ExtendedParts& parts) {
    const auto top = static_cast<std::uint16_t>((parts.negative ? x87::kSignBit : 0) |
                                                (parts.exponent + x87::kBias));
    Extended value = 0;
    std::memcpy(&value, &parts.significand, sizeof parts.significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &top, sizeof top);
    return value;
}

inline Extended extended(std::int32_t value) {
    return static_cast<Extended>(value);
}
inline Extended extended(std::int64_t value) {
    return static_cast<Extended>(value);
}
inline Extended extended(double value) {
    return static_cast<Extended>(value);
}
inline double toDouble(Extended value) {
    return static_cast<double>(value);
}
inline std::int32_t truncatedToInt32(Extended value) {
    return static_cast<std::int32_t>(value);
}
inline std::int64_t roundedToInt64(Extended value) {
    return std::lrint(value);
}
inline Extended magnitudeOf(Extended value) {
    return std::fabs(value);
}
// 10^k as the unit's library makes it (wrong in the last bit for some k from 43).
inline Extended powerOfTen(int k) {
    return std::pow(10.0L, k);
}
// floor(log10(value)), the logarithm being the unit's fyl2x.
inline int decimalExponent(Extended value) {
    return static_cast<int>(std::floor(std::log10(value)));
}

#else

// Zero with the lowest exponent, as the x87 layout has it.
inline ExtendedParts partsOf(const Extended& value) {
    return {value.negative(), value.isZero() ? -16383 : value.exponent(), value.significand()};
}
inline Extended extendedOf(const ExtendedParts& parts) {
    return SoftExtended::fromParts(parts.negative, parts.exponent, parts.significand);
}
inline Extended extended(std::int64_t value) {
    return SoftExtended::fromInt(value);
}
inline Extended extended(std::int32_t value) {
    return SoftExtended::fromInt(value);
}
inline Extended extended(double value) {
    return SoftExtended::fromDouble(value);
}
inline double toDouble(const Extended& value) {
    return value.toDouble();
}
inline std::int32_t truncatedToInt32(const Extended& value) {
    return value.truncatedToInt32();
}
inline std::int64_t roundedToInt64(const Extended& value) {
    return value.roundedToInt64();
}
inline Extended magnitudeOf(const Extended& value) {
    return value.negative() ? -value : value;
}
// Exact up to 10^27; beyond, each step rounded. Below 10^12 the texts it serves come out the
// same as the unit's; above, they may differ in the last decimal.
inline Extended powerOfTen(int k) {
    Extended power = SoftExtended::fromInt(1);
    for (int i = 0; i < k; ++i) {
        power = power * SoftExtended::fromInt(10);
    }
    return power;
}
// From the nearest double: for the ratios a run can give it picks the unit's power.
inline int decimalExponent(const Extended& value) {
    return static_cast<int>(std::floor(std::log10(value.toDouble())));
}

#endif

}  // namespace zembrat
