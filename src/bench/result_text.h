#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bench/benchmark.h"

namespace zembrat {

// What the ratio field shows when the run took no measurable time.
inline constexpr const char* kInfinityText = "infinity";

// Plain decimal digits, with a minus sign when negative.
std::string millisecondsText(std::int32_t milliseconds);

// Fixed point with five decimals and a full stop, whatever the locale. The digits come from
// two roundings: first to an 18-digit decimal expansion, ties to even, then to five decimals,
// half away from zero; so 0.123455, stored just below the halfway point, shows as 0.12346.
std::string ratioText(Extended ratio);

// A run as the window shows it: the milliseconds field, then the ratio field of the methods
// that have one.
struct RunTexts {
    std::string milliseconds;
    std::optional<std::string> ratio;
};

RunTexts runTexts(Method method, const RunResult& result);

}  // namespace zembrat
