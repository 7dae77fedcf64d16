#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrat {

// One of the CPU's caches, as the kernel describes it.
struct CacheLevel {
    int level;
    std::string type;  // "Data", "Instruction", "Unified"
    int sizeKiB;
    friend bool operator==(const CacheLevel&, const CacheLevel&) = default;
};

// What produced a set of numbers: the program, the machine and its state when the runs began.
// The model name alone ("AMD EPYC") cannot tell two machines apart; its family, model and
// stepping, its caches and its memory can, and a label names the run as its maker wants.
struct Context {
    std::string version;
    std::string date;  // UTC, ISO 8601
    std::string cpu;
    std::optional<int> cpuFamily;  // none where /proc/cpuinfo does not say
    std::optional<int> cpuModel;
    std::optional<int> cpuStepping;
    std::vector<CacheLevel> caches;  // of the first CPU, as /sys gives them
    std::optional<long> memoryKiB;
    std::optional<std::string> label;  // --label
    int cores = 0;
    std::string kernel;
    std::string compiler;
    std::string buildType;
    std::string qt;
    std::optional<std::string> governor;  // none where /sys does not show it
    double loadAverage = 0;               // over the last minute
    std::optional<int> pinnedCpu;
};

Context gatherContext(std::optional<int> pinnedCpu, std::optional<std::string> label = {});

// One line naming the program, the machine and the build behind a set of numbers.
std::string contextLine(const Context& context);

// Conditions that make timings noisy, one sentence each.
std::vector<std::string> noiseWarnings(const Context& context);

// Pins this process to one CPU. Throws std::system_error when the CPU does not exist or may not
// be used.
void pinToCpu(int cpu);
// Whether this process may be pinned to the CPU.
bool mayRunOn(int cpu);

}  // namespace zembrat
