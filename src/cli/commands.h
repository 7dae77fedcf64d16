#pragma once

#include <ostream>

#include "cli/options.h"

namespace zembrat {

// The subcommands, each returning its exit status. Their errors leave as exceptions, which
// runReport turns into a line and a status.

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err, bool showProgress);
int sweepCommand(const SweepOptions& options, std::ostream& out, std::ostream& err,
                 bool showProgress);
int compareCommand(const CompareOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zembrat
