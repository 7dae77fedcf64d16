#pragma once

#include "document/document.h"
#include "report/results.h"

namespace zembrat {

// The run's results as a document, for any format: timed, or counted (count_output.h).
Document runReportDocument(const RunReport& report);

}  // namespace zembrat
