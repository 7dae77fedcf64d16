#include "bench/clock.h"

#include <chrono>
#include <ctime>

namespace zembrat {

namespace {

// The extended value nearest to 1 / 86400000.
constexpr long double kDaysPerMillisecond = 1.157407407407407407398502769817875335181E-8L;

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
    const auto millisecond =
        duration_cast<milliseconds>(now.time_since_epoch()).count() % kMillisecondsPerSecond;
    return local.tm_hour * kMillisecondsPerHour + local.tm_min * kMillisecondsPerMinute +
           local.tm_sec * kMillisecondsPerSecond + static_cast<std::int32_t>(millisecond);
}

double clockValue(std::int32_t millisecondsOfDay) {
    return static_cast<double>(millisecondsOfDay * kDaysPerMillisecond);
}

}  // namespace zembrat
