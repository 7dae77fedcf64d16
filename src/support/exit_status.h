#pragma once

namespace zembrat {

// The command-line programs' exit statuses, besides 0 for success: known below the command
// layer too, by the children that end with them and the code that reads them back.
inline constexpr int kExitFailure = 1;  // a run or a write failed
inline constexpr int kExitUsage = 2;

}  // namespace zembrat
