#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrat {

// What produced a set of numbers: the program, the machine and its state when the runs began.
struct Context {
    std::string version;
    std::string date;  // UTC, ISO 8601
    std::string cpu;
    int cores = 0;
    std::string kernel;
    std::string compiler;
    std::string buildType;
    std::string qt;
    std::optional<std::string> governor;  // none where /sys does not show it
    double loadAverage = 0;               // over the last minute
    std::optional<int> pinnedCpu;
};

Context gatherContext(std::optional<int> pinnedCpu);

// One line naming the program, the machine and the build behind a set of numbers.
std::string contextLine(const Context& context);

// Conditions that make timings noisy, one sentence each.
std::vector<std::string> noiseWarnings(const Context& context);

// Pins this process to one CPU. Throws std::system_error when the CPU does not exist or may not
// be used.
void pinToCpu(int cpu);

}  // namespace zembrat
