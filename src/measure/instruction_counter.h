#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/names.h"

namespace zembrat {

// What a measurement counts: time; the instructions executed, as Valgrind's callgrind counts
// them; or cycles estimated from those and callgrind's simulation of a fixed cache (the
// weights below). Both counts are the same from run to run and machine to machine of one build.
enum class Counter { Time, Instructions, EstimatedCycles };

inline constexpr std::array<Named<Counter>, 3> kCounterNames{
    {{Counter::Time, "time"},
     {Counter::Instructions, "instructions"},
     {Counter::EstimatedCycles, "estimated-cycles"}}};

// Counted under Valgrind, not timed.
inline bool isCount(Counter counter) {
    return counter != Counter::Time;
}

// How far two counts of one build may lie apart and still be the same, in per cent. Instructions
// move only with the code; an estimate of cycles moves too with where the process's data lie
// (the lengths of its arguments, the entries measured before), by up to half a per cent.
inline double countChangePct(Counter counter) {
    return counter == Counter::EstimatedCycles ? 1.0 : 0.1;
}

inline const char* counterName(Counter counter) {
    return nameOf(kCounterNames, counter);
}

inline std::optional<Counter> counterNamed(std::string_view name) {
    return valueNamed(kCounterNames, name);
}

// Where a counting run under callgrind finds its dumps: the folder its launcher made, named in
// this environment variable, and callgrind's output file in it.
inline constexpr const char* kCountsFolderVariable = "ZEMBRAT_CALLGRIND_DIR";
inline constexpr const char* kCountsFile = "counts";

// A count that could not be taken: not under callgrind, or its dump could not be read.
class CountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cache callgrind simulates for estimated cycles, the same on every machine (valgrind
// --I1, --D1 and --LL: size in bytes, ways, line bytes), and what each access costs: an L1 hit
// 1 cycle, a last-level hit 5, memory 35.
inline constexpr const char* kSimulatedL1 = "32768,8,64";
inline constexpr const char* kSimulatedLastLevel = "8388608,16,64";
inline constexpr double kLastLevelHitCycles = 5;
inline constexpr double kMemoryCycles = 35;

// The counter's figure of a callgrind dump's totals, read by the names its events line gives
// them: Ir alone, or L1 hits + 5 x last-level hits + 35 x memory accesses. Throws CountError
// for a dump without the events the counter needs.
double figureOfTotals(Counter counter, const std::string& events, const std::string& totals);

// Whether this build can count at all: it was made with Valgrind's headers.
bool canCountInstructions();
// Whether this process runs under callgrind with a folder for its dumps.
bool countingInstructions();

// What the work executes, as the counter counts it: callgrind's instrumentation is switched on
// around it alone, and the count dumped and read back. Throws CountError.
double countOf(Counter counter, const std::function<void()>& work);

}  // namespace zembrat
