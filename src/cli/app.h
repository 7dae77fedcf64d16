#pragma once

#include <ostream>
#include <span>
#include <string>

#include "support/exit_status.h"

namespace zembrat {

// The whole report: parses the arguments (those after the program name), runs the command they
// name and writes its results to out (or the files asked for), and problems and progress to
// err. Returns the exit status: kExitBySignal and a signal's number where a signal passed on to
// a child ended the run, which the caller is to end by.
int runReport(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool showProgress);

}  // namespace zembrat
