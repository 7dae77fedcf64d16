// The software extended type against the x87 unit itself, bit for bit: structured edge cases
// and a seeded random set for every operation.
#include "bench/soft_extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)

namespace zembrat {
namespace {

// Added to an exponent to give the x87 exponent field: 1.0 has exponent 0 and the field 0x3FFF.
constexpr int kBias = 16383;

// Builds the x87 format byte by byte: eight bytes of significand, low byte first, then two bytes
// with the sign in the top bit and the biased exponent below it. The padding bytes of the long
// double stay zero.
long double x87Of(const SoftExtended& value) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = value.significand();
    // Zero is the exception to the bias: its exponent field is 0.
    const auto top = static_cast<std::uint16_t>((value.negative() ? 0x8000 : 0) |
                                                (value.isZero() ? 0 : value.exponent() + kBias));
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    long double result = 0;
    std::memcpy(&result, bytes, sizeof bytes);
    return result;
}

// The inverse of x87Of(). The significand is taken as it is, since the x87 format stores its
// leading 1 bit explicitly.
SoftExtended softOf(long double value) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    return SoftExtended::fromParts((top & 0x8000) != 0, (top & 0x7fff) - kBias, significand);
}

// The same value, bit for bit (zeros of either sign count as one).
bool same(const SoftExtended& soft, long double x87) {
    if (soft.isZero() && x87 == 0) {
        return true;
    }
    const SoftExtended expected = softOf(x87);
    // Comparing the parts and not the values also catches a soft result that is numerically right
    // but not normalised.
    return soft.negative() == expected.negative() && soft.exponent() == expected.exponent() &&
           soft.significand() == expected.significand();
}

// Operands that probe the rounding: few-bit and all-ones significands, neighbours of powers of
// two, exponent gaps around 0-3, 61-67 and 125-129, both signs.
std::vector<SoftExtended> edgeOperands() {
    // The top bit is the leading 1 of a normalised significand, and every entry has it set. The
    // patterns ending in 0x400, 0x7ff and 0x800 lie around the 11 bits that a double has no room
    // for.
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::vector<std::uint64_t> significands{top,
                                                  top | 1,
                                                  top | 2,
                                                  top | 3,
                                                  ~std::uint64_t{0},
                                                  ~std::uint64_t{0} - 1,
                                                  top | (top >> 1),
                                                  top | (std::uint64_t{1} << 10),
                                                  0xc000000000000001,
                                                  0xaaaaaaaaaaaaaaaa,
                                                  0xf0f0f0f0f0f0f0f1,
                                                  0x8000000000000400,
                                                  0x80000000000007ff,
                                                  0x8000000000000800,
                                                  0xfffffffffffff800};
    const std::vector<int> exponents{0,   1,   2,   3,   61,  62, 63, 64,  65,  66, 67,
                                     125, 126, 127, 128, 129, -1, -2, -30, -64, 30};
    std::vector<SoftExtended> operands;
    // Combines 15 significands, 21 exponents and both signs into 630 operands.
    for (const std::uint64_t significand : significands) {
        for (const int exponent : exponents) {
            for (const bool negative : {false, true}) {
                operands.push_back(SoftExtended::fromParts(negative, exponent, significand));
            }
        }
    }
    operands.push_back(SoftExtended());
    return operands;
}

std::vector<SoftExtended> randomOperands(std::size_t count) {
    // The fixed seed repeats the same operands from run to run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261214);
    // Products and quotients of such operands stay within about 2^402 either way, far inside the
    // x87 range, so overflow and denormal results do not come up.
    std::uniform_int_distribution<int> exponent(-200, 200);
    std::vector<SoftExtended> operands;
    for (std::size_t i = 0; i < count; ++i) {
        // Setting the top bit keeps a random significand normalised.
        operands.push_back(SoftExtended::fromParts((random() & 1) != 0, exponent(random),
                                                   random() | (std::uint64_t{1} << 63)));
    }
    return operands;
}

// Counts the differing results instead of expecting each one, so a broken operation gives one
// number and not a message for each of several hundred thousand pairs.
int mismatches(const std::vector<SoftExtended>& left, const std::vector<SoftExtended>& right) {
    int wrong = 0;
    for (const SoftExtended& a : left) {
        for (const SoftExtended& b : right) {
            const long double x = x87Of(a);
            const long double y = x87Of(b);
            wrong += same(a + b, x + y) ? 0 : 1;
            wrong += same(a - b, x - y) ? 0 : 1;
            wrong += same(a * b, x * y) ? 0 : 1;
            // A zero divisor is left out, as the x87 unit would answer with infinity or NaN and
            // not with a finite number whose parts can be compared.
            if (!b.isZero()) {
                wrong += same(a / b, x / y) ? 0 : 1;
            }
            wrong += (a < b) == (x < y) ? 0 : 1;
            wrong += (a == b) == (x == y) ? 0 : 1;
        }
    }
    return wrong;
}

TEST(SoftExtended, MatchesTheX87UnitOnEdgeCases) {
    const std::vector<SoftExtended> edges = edgeOperands();
    // Taking the set against itself tries each pair in both orders, a - b and b - a, and each
    // operand with itself.
    EXPECT_EQ(mismatches(edges, edges), 0) << "of " << edges.size() * edges.size() << " pairs";
}

TEST(SoftExtended, MatchesTheX87UnitOnRandomOperands) {
    // Both calls start from the same seed, so these 701 operands begin with the 700 of the left
    // side. That brings in pairs of equal operands, which random significands would hardly ever
    // form: a - a must be zero and a == a true.
    const std::vector<SoftExtended> left = randomOperands(700);
    const std::vector<SoftExtended> right = randomOperands(701);
    EXPECT_EQ(mismatches(left, right), 0);
}

TEST(SoftExtended, ConvertsAsTheX87UnitDoes) {
    std::mt19937_64 random(7);
    int wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        const auto integer = static_cast<std::int64_t>(random());
        wrong += same(SoftExtended::fromInt(integer), static_cast<long double>(integer)) ? 0 : 1;
        double real = 0;
        const std::uint64_t bits = random();
        std::memcpy(&real, &bits, sizeof real);
        // Random bits can also form an infinity or a NaN; those are passed over.
        if (std::isfinite(real)) {
            wrong += same(SoftExtended::fromDouble(real), static_cast<long double>(real)) ? 0 : 1;
        }
        // Exponents run from -8 to 71, from fractions that round to 0 or 1 up to values too large
        // for 64 bits.
        const SoftExtended value = SoftExtended::fromParts(
            (random() & 1) != 0, static_cast<int>(random() % 80) - 8, random() | (1ULL << 63));
        const long double x = x87Of(value);
        wrong += value.toDouble() == static_cast<double>(x) ? 0 : 1;
        wrong += value.roundedToInt64() == std::lrint(x) ? 0 : 1;
        // Casting a long double that does not fit to int32_t is undefined in C++, so the cast can
        // serve as reference only below 2^31. The edge itself is checked after the loop.
        if (std::fabs(x) < 2147483648.0L) {
            wrong += value.truncatedToInt32() == static_cast<std::int32_t>(x) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(SoftExtended::fromParts(false, 31, 1ULL << 63).truncatedToInt32(),
              std::numeric_limits<std::int32_t>::min())
        << "2^31 does not fit: the integer indefinite";
    // -2^31 does fit and is the smallest int32_t, so the exact result here equals the one given
    // for 2^31.
    EXPECT_EQ(SoftExtended::fromParts(true, 31, 1ULL << 63).truncatedToInt32(),
              std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace zembrat

#endif
