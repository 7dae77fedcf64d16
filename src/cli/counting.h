#pragma once

#include <span>
#include <string>

namespace zembrat {

// Runs this same command again under Valgrind's callgrind, which counts the instructions of
// each run or batch, and returns that run's exit status; its output is this command's. The
// dumps go to a private folder, removed afterwards. Throws UsageError when Valgrind is not
// installed.
int countUnderCallgrind(std::span<const std::string> arguments);

}  // namespace zembrat
