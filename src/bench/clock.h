#pragma once

#include <cstdint>
#include <functional>

namespace zembrat {

// A reading of the local wall clock: milliseconds since midnight.
using Clock = std::function<std::int32_t()>;

std::int32_t localTimeOfDay();

// The reading as a fraction of a day, as a run stores it.
double clockValue(std::int32_t millisecondsOfDay);

}  // namespace zembrat
