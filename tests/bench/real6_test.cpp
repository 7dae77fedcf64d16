/*
 * Pins down the six-byte real format and its conversions to and from long double. The first byte
 * is the exponent with 0x81 standing for 2^0, the next five hold 39 fraction bits, low byte first,
 * and the top bit of the last byte is the sign. Storing rounds to nearest with ties away from
 * zero, turns values that are too small into zero and throws EOverflow for those that are too
 * large.
 */
#include "bench/real6.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bench/errors.h"

// The cases are written in the x87 unit's long double; the golden digests hold the software
// arithmetic to the same results.
#ifdef ZEMBRAT_X87_EXTENDED

namespace zembrat {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

TEST(Real6, StoresValuesAsLaidOut) {
    // With 39 fraction bits the last bit of a value from 1 up to 2 is worth 2^-39, so 2^-40 is an
    // exact tie. The 2^-63 below is the last bit of the long double, the least that can tip a
    // value off the tie.
    const long double halfOfLastBit = std::ldexp(1.0L, -40);
    const long double smallestExtendedStep = std::ldexp(1.0L, -63);
    struct Case {
        const char* what;
        long double value;
        Bytes bytes;
    };
    // 1/40 is 1.6 * 2^-6, so its exponent byte is 0x81 - 6 = 0x7B. The fraction 0.6 repeats as CC
    // and rounds up to CD in the lowest byte.
    const Case cases[] = {
        {"zero", 0.0L, {0, 0, 0, 0, 0, 0}},
        {"one", 1.0L, {0x81, 0, 0, 0, 0, 0}},
        {"minus one", -1.0L, {0x81, 0, 0, 0, 0, 0x80}},
        {"1/40, rounded up", 1.0L / 40, {0x7B, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        {"1/10, rounded up", 1.0L / 10, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        {"halfway goes away from zero", 1 + halfOfLastBit, {0x81, 1, 0, 0, 0, 0}},
        {"negative halfway too", -(1 + halfOfLastBit), {0x81, 1, 0, 0, 0, 0x80}},
        {"below halfway goes down",
         1 + halfOfLastBit - smallestExtendedStep,
         {0x81, 0, 0, 0, 0, 0}},
        {"a carry raises the exponent", 2 - smallestExtendedStep, {0x82, 0, 0, 0, 0, 0}},
        {"smallest", std::ldexp(1.0L, -128), {1, 0, 0, 0, 0, 0}},
        {"too small gives zero", std::ldexp(1.0L, -129), {0, 0, 0, 0, 0, 0}},
        {"largest",
         std::ldexp(2 - std::ldexp(1.0L, -39), 126),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real6::fromExtended(c.value).bytes, c.bytes) << c.what;
    }
}

// The largest exponent byte, 0xFF, stands for 2^126. The third value is below 2^127 and overflows
// only through the carry, so the limit has to be checked after rounding.
TEST(Real6, TooLargeOverflows) {
    const long double tooLarge[] = {
        std::ldexp(1.0L, 127),
        -std::ldexp(1.0L, 127),
        std::ldexp(2 - std::ldexp(1.0L, -63), 126),  // rounds up into 2^127
        INFINITY,
    };
    for (const long double value : tooLarge) {
        try {
            Real6::fromExtended(value);
            ADD_FAILURE() << "stored " << value;
        } catch (const EOverflow& error) {
            EXPECT_STREQ(error.what(), "Floating point overflow");
        }
    }
}

// Exact only because each of these values fits in 40 significant bits; 86399999, for one, needs
// 27.
TEST(Real6, ConvertsBackExactly) {
    const long double values[] = {0.0L,
                                  1.0L,
                                  -1.0L,
                                  0.75L,
                                  -1234.5L,
                                  std::ldexp(1.0L, -128),
                                  std::ldexp(2 - std::ldexp(1.0L, -39), 126),
                                  86399999.0L};
    for (const long double value : values) {
        EXPECT_EQ(Real6::fromExtended(value).toExtended(), value) << value;
    }
}

TEST(Real6, RoundedSlopesExceedTheQuotientByTwoToTheMinus42) {
    for (const long double quotient : {1.0L / 40, 1.0L / 10}) {
        const long double stored = Real6::fromExtended(quotient).toExtended();
        // GoogleTest compares in double, which holds these to the tolerance asked.
        const auto relative = static_cast<double>((stored - quotient) / quotient);
        // Both quotients have the significand 1.6. Its fraction 0.6 * 2^39 ends in 0.8 and rounds
        // up by 0.2 of a last bit, so the relative excess is 0.2 * 2^-39 / 1.6 = 2^-42.
        EXPECT_NEAR(relative, std::ldexp(1.0, -42), 1e-15) << quotient;
    }
}

TEST(Real6, ZeroExponentMeansZeroWhateverTheOtherBytes) {
    // The last 0xFF sets the sign bit as well, and the value still compares equal to zero.
    const Real6 real{{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    EXPECT_EQ(real.toExtended(), 0.0L);
}

}  // namespace
}  // namespace zembrat

#endif
