#include "bench/real6.h"

#include "bench/errors.h"

namespace zembrat {

namespace {

constexpr int kRealBias = 129;
constexpr int kMaxExponent = 255;
constexpr int kSignificandBits = 40;
constexpr int kDroppedBits = 64 - kSignificandBits;
// The top bit of byte 5: the sign in the six-byte format, and the place of the leading one
// when its 40 significant bits are laid out as a whole number.
constexpr std::uint8_t kLeadingOneOrSign = 0x80;

}  // namespace

Real6 Real6::fromExtended(Extended value) {
    const ExtendedParts parts = partsOf(value);
    const std::uint64_t firstDroppedBit = (parts.significand >> (kDroppedBits - 1)) & 1;
    std::uint64_t significand = (parts.significand >> kDroppedBits) + firstDroppedBit;
    int exponent = parts.exponent + kRealBias;
    if (significand >> kSignificandBits) {
        significand >>= 1;
        ++exponent;
    }
    if (exponent <= 0) {
        return {};
    }
    if (exponent > kMaxExponent) {
        throw EOverflow();
    }
    Real6 real;
    real.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        real.bytes[i] = static_cast<std::uint8_t>(significand >> (8 * (i - 1)));
    }
    const bool negative = parts.negative;
    real.bytes[5] = (real.bytes[5] & ~kLeadingOneOrSign) | (negative ? kLeadingOneOrSign : 0);
    return real;
}

Extended Real6::toExtended() const {
    if (bytes[0] == 0) {
        return extended(0);
    }
    std::uint64_t significand = bytes[5] | kLeadingOneOrSign;
    for (int i = 4; i >= 1; --i) {
        significand = (significand << 8) | bytes[i];
    }
    const bool negative = bytes[5] & kLeadingOneOrSign;
    return extendedOf({negative, bytes[0] - kRealBias, significand << kDroppedBits});
}

}  // namespace zembrat
