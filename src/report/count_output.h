#pragma once

#include "document/document.h"
#include "report/results.h"

namespace zembrat {

// A run report of instruction counts: instructions per run, per line and per pixel of each
// method in each mode.
Document countReportDocument(const RunReport& report);

}  // namespace zembrat
