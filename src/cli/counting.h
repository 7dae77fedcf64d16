#pragma once

#include <span>
#include <string>
#include <vector>

#include "measure/instruction_counter.h"

namespace zembrat {

// Runs this same command again under Valgrind's callgrind, which counts what the counter asks
// of each run or batch (with its cache simulated for estimated cycles), and returns that run's
// exit status; its output is this command's. The
// dumps go to a private folder, removed afterwards. Signals that would end this process are
// passed on to the run, which ends with it. A run that succeeded must have written each of the
// promised files. Throws UsageError when Valgrind is not installed or this build cannot count,
// CountError when the run failed of itself.
int countUnderCallgrind(Counter counter, std::span<const std::string> arguments,
                        const std::vector<std::string>& promised);

}  // namespace zembrat
