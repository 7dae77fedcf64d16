#pragma once

#include <QJsonObject>
#include <string>

#include "measure/format.h"
#include "report/results.h"

namespace zembrat {

// A run report of instruction counts, in the chosen format: instructions per run, per line and
// per pixel of each method in each mode.
std::string formatCountReport(const RunReport& report, Format format);

QJsonObject countReportJson(const RunReport& report);

}  // namespace zembrat
