#pragma once

#include <QJsonObject>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/json.h"
#include "report/results.h"

namespace zembrat {

inline constexpr DocumentKind kRunReportDocument{"run", 2};

QJsonObject runReportJson(const RunReport& report);

// A result as a saved report holds it, all that comparing two reports needs.
struct SavedResult {
    std::string method;
    std::string mode;
    std::vector<double> samplesMs;
    double medianMs;
};

// A file that is not a readable run report of this schema; what() names the file and the
// fault.
class ReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The results of a saved JSON run report. Throws ReportFileError.
std::vector<SavedResult> readSavedResults(const std::string& path);

}  // namespace zembrat
