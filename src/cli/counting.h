#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/instruction_counter.h"

namespace zembrat {

// Throws UsageError when this build cannot count, or Valgrind is not installed.
void requireCallgrind(Counter counter);

// In a process that a counting parent started: throws CountError unless callgrind runs it, as
// where the valgrind on PATH ran it without counting (whose dumps would never come).
void requireBeingCounted();

// Runs the program (its path, then its arguments) under Valgrind's callgrind, which counts what
// the counter asks of each batch (with its cache simulated for estimated cycles), as
// runToTheEnd runs a program, and returns its wait status. The dumps go to a private folder,
// removed once it has ended. Throws what requireCallgrind throws, and CountError where Valgrind
// ended it with a status of its own.
int runUnderCallgrind(Counter counter, std::vector<std::string> program,
                      std::vector<std::string> environment, const std::string& what,
                      std::string* handedBack = nullptr,
                      std::optional<std::chrono::seconds> silentAtMost = std::nullopt);

// Runs this same command again under callgrind and returns that run's exit status; its output
// is this command's. Signals that would end this process are passed on to the run, which ends
// with it. A run that succeeded must have written each of the promised files. Throws
// UsageError when Valgrind is not installed or this build cannot count, CountError when the
// run failed of itself.
int countUnderCallgrind(Counter counter, std::span<const std::string> arguments,
                        const std::vector<std::string>& promised);

}  // namespace zembrat
