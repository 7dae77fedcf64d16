/*
 * Does 64-bit-significand floating-point arithmetic with integers alone. Sums, products,
 * quotients, integers and subnormal doubles each become a 128-bit magnitude, the exponent its bit
 * 127 stands for and a sticky flag, and rounded() turns these into a normalised value. Zeros are
 * handled before that, as their significand has no leading one. Comparisons and conversions back
 * to built-in types rely on that normal form: the top significand bit is set in every nonzero
 * value.
 */
#include "bench/soft_extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace zembrat {

namespace {

__extension__ typedef unsigned __int128 Wide;

int leadingZeros(Wide m) {
    const auto high = static_cast<std::uint64_t>(m >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// |a| < |b|
bool smallerMagnitude(const SoftExtended& a, const SoftExtended& b) {
    // Zeros go first: a zero is stored with exponent 0, which would otherwise rank it above 0.5,
    // whose exponent is -1. For the rest the set top bit lets the exponent decide before the
    // significand.
    if (a.isZero() || b.isZero()) {
        return a.isZero() && !b.isZero();
    }
    return a.exponent() != b.exponent() ? a.exponent() < b.exponent()
                                        : a.significand() < b.significand();
}

}  // namespace

SoftExtended SoftExtended::fromParts(bool negative, std::int32_t exponent,
                                     std::uint64_t significand) {
    SoftExtended value;
    value.negative_ = negative;
    // One exponent for zeros, whatever was passed. A nonzero significand is stored as given, so
    // the caller must have normalised it.
    value.exponent_ = significand == 0 ? 0 : exponent;
    value.significand_ = significand;
    return value;
}

SoftExtended SoftExtended::fromInt(std::int64_t value) {
    const bool negative = value < 0;
    // Negated as unsigned, so the lowest value, which has no positive counterpart, gives 2^63
    // without overflow.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // With 127 on top, bit 0 stands for 1. For 5, 125 leading zeros leave exponent 2 and
    // significand 5 x 2^61.
    return rounded(negative, 127, Wide{magnitude}, false);
}

SoftExtended SoftExtended::fromDouble(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) {
        return fromParts(negative, 0, 0);
    }
    if (biased == 0) {
        // Subnormal: fraction x 2^-1074, exact.
        return rounded(negative, 127 - 1074, Wide{fraction}, false);
    }
    // The implicit one goes back in at bit 52, then moves to bit 63. 1.0, with biased exponent
    // 1023, becomes exponent 0 and significand 2^63.
    const std::uint64_t significand = (fraction | (std::uint64_t{1} << 52)) << 11;
    return fromParts(negative, biased - 1023, significand);
}

SoftExtended SoftExtended::rounded(bool negative, std::int32_t topExponent, Wide m, bool sticky) {
    // Also keeps the shift below under 128, the width of the type, where it would be undefined.
    if (m == 0) {
        return fromParts(false, 0, 0);  // x - x is +0 in rounding to nearest
    }
    const int shift = leadingZeros(m);
    m <<= shift;
    std::int32_t exponent = topExponent - shift;
    auto kept = static_cast<std::uint64_t>(m >> 64);
    const auto below = static_cast<std::uint64_t>(m);
    const bool half = (below >> 63) != 0;
    const bool beyondHalf = (below << 1) != 0 || sticky;
    if (half && (beyondHalf || (kept & 1) != 0)) {
        ++kept;
        // All ones plus one wraps to 0 but means 2^64, which is 2^63 with the exponent one higher.
        if (kept == 0) {  // carried out of the significand
            kept = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return fromParts(negative, exponent, kept);
}

SoftExtended SoftExtended::addMagnitudes(const SoftExtended& a, const SoftExtended& b,
                                         bool subtract) {
    // The larger one at bit 126, a bit of headroom for the carry, 63 bits below for the other.
    const bool swap = smallerMagnitude(a, b);
    const SoftExtended& big = swap ? b : a;
    const SoftExtended& small = swap ? a : b;
    if (small.isZero()) {
        // When swapped, the larger one is b, so a - b with a zero is -b.
        return subtract && swap ? -big : big;
    }
    const Wide bigWide = Wide{big.significand_} << 63;
    const std::int64_t gap = std::int64_t{big.exponent_} - small.exponent_;
    Wide smallWide = 0;
    bool sticky = false;
    // At a gap of 126 the small one's top bit still lands on bit 0; from 127 on nothing of it is
    // left but the sticky flag.
    if (gap < 127) {
        const Wide full = Wide{small.significand_} << 63;
        smallWide = full >> gap;
        // The left shift isolates the bits that fell off. A gap of 0 loses none and would make it
        // a shift by 128, hence the test first.
        sticky = gap > 0 && (full << (128 - gap)) != 0;
    } else {
        sticky = true;
    }
    // The result takes the larger one's sign (flipped where it was subtracted).
    const bool negative = swap && subtract ? !big.negative_ : big.negative_;
    // Whether the magnitudes add up: -5 - 3 has differing signs and a subtraction, so it is 5 + 3
    // with a minus.
    const bool sameSigns = (a.negative_ == b.negative_) != subtract;
    Wide m = 0;
    if (sameSigns) {
        m = bigWide + smallWide;
    } else {
        // What was lost below the small one is taken from the difference too: one less, and
        // a sticky remainder.
        m = bigWide - smallWide - (sticky ? 1 : 0);
    }
    return rounded(negative, big.exponent_ + 1, m, sticky);
}

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtended::addMagnitudes(a, b, false);
}

SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtended::addMagnitudes(a, b, true);
}

SoftExtended operator-(const SoftExtended& a) {
    return SoftExtended::fromParts(!a.negative_, a.exponent_, a.significand_);
}

SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero() || b.isZero()) {
        return SoftExtended::fromParts(negative, 0, 0);
    }
    const SoftExtended::Wide product = SoftExtended::Wide{a.significand_} * b.significand_;
    // Two normalised significands multiply to at least 2^126, so at most one leading zero is
    // shifted out. 1 x 1 gives exactly 2^126: top exponent 1, less one, is 0.
    return SoftExtended::rounded(negative, a.exponent_ + b.exponent_ + 1, product, false);
}

SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero()) {
        return SoftExtended::fromParts(negative, 0, 0);
    }
    // The significands' ratio lies between 1/2 and 2, so this quotient has 64 or 65 bits, too few
    // to settle a tie. The divisor must be nonzero.
    const Wide dividend = Wide{a.significand_} << 64;
    Wide quotient = dividend / b.significand_;
    Wide remainder = dividend % b.significand_;
    // Two more bits of the quotient, from the remainder: 66 bits at least, then the sticky
    // remainder, decide the rounding.
    for (int bit = 0; bit < 2; ++bit) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= b.significand_) {
            remainder -= b.significand_;
            quotient |= 1;
        }
    }
    // quotient x 2^(ea - eb - 66) is the value; bit 127 of it stands for 2^(ea - eb + 61).
    return SoftExtended::rounded(negative, a.exponent_ - b.exponent_ + 61, quotient,
                                 remainder != 0);
}

bool operator==(const SoftExtended& a, const SoftExtended& b) {
    if (a.isZero() && b.isZero()) {
        return true;
    }
    // Normalised values have one representation each, so comparing fields is enough.
    return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
           a.significand_ == b.significand_;
}

bool operator<(const SoftExtended& a, const SoftExtended& b) {
    const auto signOf = [](const SoftExtended& x) {
        return x.isZero() ? 0 : (x.negative_ ? -1 : 1);
    };
    const int signA = signOf(a);
    const int signB = signOf(b);
    if (signA != signB) {
        return signA < signB;
    }
    // Among negatives the larger magnitude is the lesser value, so the arguments swap; two zeros
    // come out as not less.
    return signA > 0 ? smallerMagnitude(a, b) : smallerMagnitude(b, a);
}

double SoftExtended::toDouble() const {
    if (isZero()) {
        return negative_ ? -0.0 : 0.0;
    }
    // 53 of the 64 bits, rounded to nearest even on the 11 below.
    std::uint64_t kept = significand_ >> 11;
    const std::uint64_t below = significand_ & 0x7ff;
    std::int32_t exponent = exponent_;
    if (below > 0x400 || (below == 0x400 && (kept & 1) != 0)) {
        ++kept;
        // The carry left a power of two, so halving it loses nothing.
        if (kept == (std::uint64_t{1} << 53)) {
            kept >>= 1;
            ++exponent;
        }
    }
    const double magnitude = std::ldexp(static_cast<double>(kept), exponent - 52);
    return negative_ ? -magnitude : magnitude;
}

std::int32_t SoftExtended::truncatedToInt32() const {
    constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
    if (isZero() || exponent_ < 0) {
        return 0;
    }
    // Exponent 31 passes because -2^31 is in range; the test on the whole part sorts out the
    // others.
    if (exponent_ > 31) {
        return kIndefinite;
    }
    const std::uint64_t whole = significand_ >> (63 - exponent_);
    if (whole > std::uint64_t{1} << 31 || (whole == std::uint64_t{1} << 31 && !negative_)) {
        return kIndefinite;
    }
    return negative_ ? static_cast<std::int32_t>(-static_cast<std::int64_t>(whole))
                     : static_cast<std::int32_t>(whole);
}

std::int64_t SoftExtended::roundedToInt64() const {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    if (isZero() || exponent_ < -1) {
        return 0;  // below a half
    }
    if (exponent_ > 63) {
        return kIndefinite;
    }
    // The value's whole part, and what is below it as a fraction of 2^64.
    const Wide scaled = Wide{significand_} << (exponent_ + 1);  // value x 2^64
    auto whole = static_cast<std::uint64_t>(scaled >> 64);
    const auto fraction = static_cast<std::uint64_t>(scaled);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    // 2.5 stays at 2 and 3.5 goes to 4.
    if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0)) {
        ++whole;
    }
    if (whole > kHalf || (whole == kHalf && !negative_)) {
        return kIndefinite;
    }
    // A whole part of 2^63 doesn't fit the signed type, so one is taken off before the conversion
    // and again after negating. A whole part of 0, from -0.5, wraps and comes back as 0.
    return negative_ ? -static_cast<std::int64_t>(whole - 1) - 1 : static_cast<std::int64_t>(whole);
}

}  // namespace zembrat
