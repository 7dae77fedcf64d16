#pragma once

#include <QJsonObject>
#include <string>

#include "measure/format.h"
#include "measure/text_table.h"
#include "report/results.h"

namespace zembrat {

// A run report of instruction counts, in the chosen format: instructions per run, per line and
// per pixel of each method in each mode; a table no wider than the width.
std::string formatCountReport(const RunReport& report, Format format, TextWidth width);

QJsonObject countReportJson(const RunReport& report);

}  // namespace zembrat
