#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembrat {

// Measuring in several processes: the command runs itself again, once a process, one after
// another (never at once: they would share the CPU), each doing its own calibration, warm-up
// and rounds and handing its samples back on its standard output.

// Set in a measuring process's environment: "K/N", the K-th of N, from 1.
inline constexpr const char* kMeasuringProcessVariable = "ZEMBRAT_MEASURING_PROCESS";

struct ProcessPlace {
    std::size_t index;  // from 0
    std::size_t count;

    // "K/N", as the variable and the messages give it.
    std::string text() const { return std::to_string(index + 1) + '/' + std::to_string(count); }
};

// Where this process stands, when it was started as a measuring process; none otherwise.
// Throws UsageError where the variable says nothing it could have set.
std::optional<ProcessPlace> measuringProcessPlace();

// A measuring process that failed and said why on standard error itself: its exit status is
// the command's, with nothing more to say.
class ProcessFailed : public std::runtime_error {
public:
    explicit ProcessFailed(int status)
        : std::runtime_error("a measuring process failed"), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// A measuring process ended by a signal, which had no chance to say why: named here.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs this command with these arguments count times, one after another, as measuring
// processes, and returns what each wrote on its standard output. Throws ProcessFailed where
// one ended with a failure status, RunError where one was ended by a signal.
std::vector<std::string> runMeasuringProcesses(std::span<const std::string> arguments,
                                               std::size_t count);

}  // namespace zembrat
