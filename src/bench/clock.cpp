/*
 * Turns system or monotonic time into milliseconds since midnight, and those into a fraction of a
 * day. A steady clock samples its source once when made and keeps that origin, so each reading is
 * the start time plus what has passed since.
 */
#include "bench/clock.h"

#include <chrono>
#include <ctime>

#include "bench/extended_constants.h"

namespace zembrat {

namespace {

#ifdef ZEMBRAT_X87_EXTENDED
// The extended value nearest to 1 / 86400000.
constexpr Extended kDaysPerMillisecond = 1.157407407407407407398502769817875335181E-8L;
#else
const Extended kDaysPerMillisecond = extendedOf(kDaysPerMillisecondParts);
#endif

constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr std::int32_t kMillisecondsPerHour = 3600000;
constexpr std::int32_t kMillisecondsPerMinute = 60000;
constexpr std::int32_t kMillisecondsPerSecond = 1000;

}  // namespace

std::int32_t localTimeOfDay() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The broken-down time stops at seconds, so the milliseconds come from the same time point; a
    // second call to now() could fall in the next second.
    const auto millisecond =
        duration_cast<milliseconds>(now.time_since_epoch()).count() % kMillisecondsPerSecond;
    return local.tm_hour * kMillisecondsPerHour + local.tm_min * kMillisecondsPerMinute +
           local.tm_sec * kMillisecondsPerSecond + static_cast<std::int32_t>(millisecond);
}

std::chrono::nanoseconds steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

Clock steadyTimeOfDay(std::int32_t startTimeOfDay, MonotonicSource monotonic) {
    const std::chrono::nanoseconds origin = monotonic();
    return [startTimeOfDay, origin, monotonic = std::move(monotonic)] {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const std::int64_t elapsed = duration_cast<milliseconds>(monotonic() - origin).count();
        // Started at 86399000, a reading 2500 ms later is 86401500, which wraps to 1500.
        return static_cast<std::int32_t>((startTimeOfDay + elapsed) % kMillisecondsPerDay);
    };
}

double clockValue(std::int32_t millisecondsOfDay) {
    // Multiplied in extended precision and rounded to double only at the end.
    return toDouble(extended(millisecondsOfDay) * kDaysPerMillisecond);
}

}  // namespace zembrat
