#pragma once

#include <string>

#include "measure/format.h"
#include "measure/text_table.h"
#include "report/results.h"

namespace zembrat {

// The run's results in the chosen format, ready to write; a table no wider than the width.
std::string formatRunReport(const RunReport& report, Format format, TextWidth width);

}  // namespace zembrat
