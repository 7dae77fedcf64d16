#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "measure/engine.h"
#include "measure/instruction_counter.h"
#include "measure/rounds.h"

namespace zembrat {

// Measuring in several processes: the command runs itself again, once a process, one after
// another (never at once: they would share the CPU), each doing its own calibration, warm-up
// and rounds and handing its samples back on a channel of its own (kHandBackDescriptor), or
// kSaidWhy where it failed and said why on standard error. A process that ends having handed
// back neither ended before it was done: the command fails, naming it. While it measures, it
// hands back a newline every kHeartbeat or so (the samples' JSON reads past them); one silent
// for kSilentAtMost is ended, and the command fails, naming it.
inline constexpr std::chrono::seconds kHeartbeat{1};
inline constexpr std::chrono::seconds kSilentAtMost{60};

// Set in a measuring process's environment: "K/N", the K-th of N, from 1.
inline constexpr const char* kMeasuringProcessVariable = "ZEMBRAT_MEASURING_PROCESS";
// Set there too where the command has a time limit: when it runs out, in nanoseconds of the
// steady clock, which every process of the machine shares.
inline constexpr const char* kDeadlineVariable = "ZEMBRAT_DEADLINE_NS";

inline constexpr std::string_view kSaidWhy = "failed, and said why";

struct ProcessPlace {
    std::size_t index;  // from 0
    std::size_t count;

    // "K/N", as the variable and the messages give it.
    std::string text() const { return std::to_string(index + 1) + '/' + std::to_string(count); }
};

// Where this process stands, when it was started as a measuring process; none otherwise.
// Throws UsageError where the variable says nothing it could have set, or where this process
// was not started as one (by this program, with its channel).
std::optional<ProcessPlace> measuringProcessPlace();

// In a measuring process: the command's deadline, where it gave one. Throws UsageError where the
// variable holds no time.
std::optional<std::chrono::steady_clock::time_point> measuringDeadline();
// The variable that gives the deadline to measuring processes.
std::string deadlineVariable(std::chrono::steady_clock::time_point deadline);

// In a measuring process: hands the text back to the command that started it. Throws
// WriteError.
void handBack(std::string_view text);
// A measuring process that failed and said why on standard error itself: the command fails
// with nothing more to say.
class ProcessFailed : public std::runtime_error {
public:
    ProcessFailed() : std::runtime_error("a measuring process failed") {}
};

// A measuring process ended by a signal, which had no chance to say why: named here.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Measuring processes that count under callgrind, each with its own arguments, told on the
// progress as each starts: a counting process shows none of its own.
struct CountedApart {
    Counter counter;
    std::vector<std::vector<std::string>> arguments;  // by process
    std::vector<std::string> entries;                 // what each counts
    Progress progress;
};

// Runs this command with these arguments count times, one after another, as measuring
// processes (or, counting apart, with each one's own), and returns what each handed back. Throws
// ProcessFailed where one failed and said why, RunError where one ended otherwise before it
// handed back its samples, and what runUnderCallgrind throws.
std::vector<std::string> runMeasuringProcesses(std::span<const std::string> arguments,
                                               std::size_t count,
                                               const std::optional<CountedApart>& apart,
                                               const std::vector<std::string>& environment);
// The same, as the engine starts them, each with these variables more in its environment: the
// arguments must outlive it.
StartProcesses measuringProcesses(std::span<const std::string> arguments,
                                  std::optional<CountedApart> apart = std::nullopt,
                                  std::vector<std::string> environment = {});

// In a measuring process: measures, its progress shown (where asked) under its place and told
// to the command by heartbeats, any crash handed back with what it was measuring; then hands
// back the samples. Returns the exit status; throws as measuring and handBack do.
int measureAsProcess(ProcessPlace place, bool showProgress, std::ostream& err,
                     const std::function<RoundSamples(const Progress&)>& measure);

}  // namespace zembrat
