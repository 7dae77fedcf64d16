#include "bench/real6.h"

#include <cstring>
#include <limits>

#include "bench/errors.h"

namespace zembrat {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended type");

constexpr int kExtendedBias = 16383;
constexpr int kRealBias = 129;
constexpr int kMaxExponent = 255;
constexpr int kSignificandBits = 40;
constexpr int kDroppedBits = 64 - kSignificandBits;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7fff;
// The top bit of byte 5: the sign in the six-byte format, and the place of the leading one
// when its 40 significant bits are laid out as a whole number.
constexpr std::uint8_t kLeadingOneOrSign = 0x80;

// The x87 extended layout: a 64-bit significand with an explicit leading one, then sign and
// a 15-bit exponent.
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

ExtendedBits bitsOf(long double value) {
    ExtendedBits bits{};
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof bits.signAndExponent);
    return bits;
}

long double extendedOf(const ExtendedBits& bits) {
    long double value = 0;
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.signAndExponent,
                sizeof bits.signAndExponent);
    return value;
}

}  // namespace

Real6 Real6::fromExtended(long double value) {
    const ExtendedBits bits = bitsOf(value);
    const std::uint64_t firstDroppedBit = (bits.significand >> (kDroppedBits - 1)) & 1;
    std::uint64_t significand = (bits.significand >> kDroppedBits) + firstDroppedBit;
    int exponent = (bits.signAndExponent & kExponentMask) - kExtendedBias + kRealBias;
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
    const bool negative = bits.signAndExponent & kSignBit;
    real.bytes[5] = (real.bytes[5] & ~kLeadingOneOrSign) | (negative ? kLeadingOneOrSign : 0);
    return real;
}

long double Real6::toExtended() const {
    if (bytes[0] == 0) {
        return 0;
    }
    std::uint64_t significand = bytes[5] | kLeadingOneOrSign;
    for (int i = 4; i >= 1; --i) {
        significand = (significand << 8) | bytes[i];
    }
    const bool negative = bytes[5] & kLeadingOneOrSign;
    const int exponent = bytes[0] - kRealBias + kExtendedBias;
    return extendedOf({significand << kDroppedBits,
                       static_cast<std::uint16_t>((negative ? kSignBit : 0) | exponent)});
}

}  // namespace zembrat
