#pragma once

#include <ostream>
#include <span>
#include <string>

#include "cli/options.h"
#include "cli/processes.h"

namespace zembrat {

// The subcommands, each returning its exit status. Their errors leave as exceptions, which
// runReport turns into a line and a status.

// The measuring commands take the command line too, to run it again in each measuring process
// (and, as one of those, how many there are and which one this is).
int runCommand(const RunOptions& options, std::span<const std::string> arguments, std::ostream& out,
               std::ostream& err, bool showProgress);
int sweepCommand(const SweepOptions& options, std::span<const std::string> arguments,
                 std::ostream& out, std::ostream& err, bool showProgress);
// As a measuring process: the measurements alone, handed back on its channel.
int runAsProcess(const RunOptions& options, ProcessPlace place, std::ostream& err,
                 bool showProgress);
int sweepAsProcess(const SweepOptions& options, ProcessPlace place, std::ostream& err,
                   bool showProgress);
int compareCommand(const CompareOptions& options, std::ostream& out, std::ostream& err);
int plotCommand(const PlotOptions& options);
int htmlCommand(const HtmlOptions& options, std::ostream& out);
int historyCommand(const HistoryOptions& options, std::ostream& out);

}  // namespace zembrat
