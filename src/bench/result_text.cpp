#include "bench/result_text.h"

#include <cmath>

#include "bench/extended_constants.h"

namespace zembrat {

namespace {

// Deliberately not 86400000: the extended value nearest to 1 / 1.1574E-8, so N ms of clock
// show as N + N / 156249.
#ifdef ZEMBRAT_X87_EXTENDED
constexpr Extended kElapsedToMs = 86400552.9635389666509581729770L;
constexpr Extended kExpansionScale = 1e17L;
#else
const Extended kElapsedToMs = extendedOf(kElapsedToMsParts);
const Extended kExpansionScale = extendedOf(kExpansionScaleParts);
#endif

constexpr int kDecimals = 5;
constexpr int kExpansionExponent = -17;

// Adds one to a string of decimal digits, carrying leftward ("" counts as 0).
void increment(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit) {
        *digit = '0';
    }
    if (digit == digits.rend()) {
        digits.insert(digits.begin(), '1');
    } else {
        ++*digit;
    }
}

// The value digits × 10^exponent, rounded half away from zero to a whole number of
// 10^-kDecimals, as the digits of that whole number.
std::string roundedToDecimals(std::string digits, int exponent) {
    const long kept = static_cast<long>(digits.size()) + exponent + kDecimals;
    if (kept < 0) {
        return "0";
    }
    if (kept >= static_cast<long>(digits.size())) {
        return digits + std::string(static_cast<std::size_t>(kept) - digits.size(), '0');
    }
    const bool roundsUp = digits[static_cast<std::size_t>(kept)] >= '5';
    digits.resize(static_cast<std::size_t>(kept));
    if (roundsUp) {
        increment(digits);
    }
    return digits;
}

// The decimal exponent that brings a magnitude of 10 or more into [1, 10), give or take the
// last bit of the logarithm.
int scalingExponent(const Extended& magnitude) {
    return magnitude >= extended(10) ? decimalExponent(magnitude) : 0;
}

}  // namespace

std::string millisecondsText(std::int32_t milliseconds) {
    return std::to_string(milliseconds);
}

std::string ratioText(Extended ratio) {
    const Extended magnitude = magnitudeOf(ratio);
    const int exponent = scalingExponent(magnitude);
    const Extended scaled = magnitude / powerOfTen(exponent);
    const long long expansion = roundedToInt64(scaled * kExpansionScale);
    std::string digits =
        roundedToDecimals(std::to_string(expansion), exponent + kExpansionExponent);
    if (digits.size() <= kDecimals) {
        digits.insert(0, kDecimals + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - kDecimals, 1, '.');
    if (ratio < extended(0)) {
        digits.insert(0, 1, '-');
    }
    return digits;
}

RunTexts runTexts(Method method, const RunResult& result) {
    const std::string milliseconds =
        millisecondsText(truncatedToInt32(result.elapsedDays * kElapsedToMs));
    if (method == Method::Traditional) {
        return {milliseconds, std::nullopt};
    }
    return {milliseconds, result.ratio ? ratioText(*result.ratio) : kInfinityText};
}

}  // namespace zembrat
