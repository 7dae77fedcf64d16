#pragma once

#include <cstdint>

namespace zembrat {

// The x87 extended format's arithmetic in software, for machines whose long double is another:
// a sign, an exponent and a 64-bit significand, every operation rounded once to 64 bits,
// nearest with ties to even, from its exact result, as the x87 unit rounds at 64-bit precision
// control. Products go through the 128-bit product, quotients through a 128-by-64-bit
// division whose remainder decides the rounding, sums through 128 bits with a sticky bit.
// Finite values only: the benchmark never makes an infinity or a NaN (it refuses them first).
class SoftExtended {
public:
    constexpr SoftExtended() = default;
    static SoftExtended fromInt(std::int64_t value);
    static SoftExtended fromDouble(double value);
    // value = (-1)^negative x significand x 2^(exponent - 63); significand's top bit set
    // unless it is zero.
    static SoftExtended fromParts(bool negative, std::int32_t exponent, std::uint64_t significand);

    bool negative() const { return negative_; }
    std::int32_t exponent() const { return exponent_; }
    std::uint64_t significand() const { return significand_; }
    bool isZero() const { return significand_ == 0; }

    // Nearest double, ties to even.
    double toDouble() const;
    // Toward zero; out of range, the x87's integer indefinite (the lowest value).
    std::int32_t truncatedToInt32() const;
    // Nearest, ties to even; out of range, the integer indefinite.
    std::int64_t roundedToInt64() const;

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a);
    friend bool operator==(const SoftExtended& a, const SoftExtended& b);
    friend bool operator<(const SoftExtended& a, const SoftExtended& b);
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return b < a; }
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b) { return !(b < a); }
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return !(a < b); }

private:
    __extension__ typedef unsigned __int128 Wide;  // GCC and Clang have it on 64-bit targets

    // The magnitude m x 2^(topExponent - 127), and whether anything below m was lost, rounded
    // to 64 bits.
    static SoftExtended rounded(bool negative, std::int32_t topExponent, Wide m, bool sticky);
    static SoftExtended addMagnitudes(const SoftExtended& a, const SoftExtended& b, bool subtract);

    bool negative_ = false;
    std::int32_t exponent_ = 0;
    std::uint64_t significand_ = 0;
};

}  // namespace zembrat
