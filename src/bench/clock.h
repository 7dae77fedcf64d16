#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace zembrat {

// A reading of the local time of day: milliseconds since midnight.
using Clock = std::function<std::int32_t()>;

// Time on a clock that never steps, from an arbitrary origin.
using MonotonicSource = std::function<std::chrono::nanoseconds()>;

// The local wall clock, read afresh: it steps when the time zone's offset changes or the
// system's time is set.
std::int32_t localTimeOfDay();

std::chrono::nanoseconds steadyNow();

// The local time of day when it is made, advanced by the monotonic source and wrapped at
// midnight. It never steps, so a reading below an earlier one can only mean midnight passed.
Clock steadyTimeOfDay(std::int32_t startTimeOfDay = localTimeOfDay(),
                      MonotonicSource monotonic = steadyNow);

// The reading as a fraction of a day, as a run stores it.
double clockValue(std::int32_t millisecondsOfDay);

}  // namespace zembrat
