#pragma once

#include <string>

#include "measure/format.h"
#include "report/results.h"

namespace zembrat {

// The run's results in the chosen format, ready to write.
std::string formatRunReport(const RunReport& report, Format format);

}  // namespace zembrat
