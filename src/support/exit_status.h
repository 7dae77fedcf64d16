#pragma once

namespace zembrat {

// The command-line programs' exit statuses, besides 0 for success: known below the command
// layer too, by the children that end with them and the code that reads them back.
inline constexpr int kExitFailure = 1;  // a run or a write failed
inline constexpr int kExitUsage = 2;
// Plus a signal's number: a run that a signal ended, which ends by that signal in the end.
inline constexpr int kExitBySignal = 128;

}  // namespace zembrat
