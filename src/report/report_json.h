#pragma once

#include <QJsonObject>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/context.h"
#include "report/results.h"

namespace zembrat {

inline constexpr int kSchema = 2;

QJsonObject contextJson(const Context& context);
QJsonObject runReportJson(const RunReport& report);
// Indented JSON text, ending in a newline.
std::string jsonText(const QJsonObject& document);

// A result as a saved report holds it, all that comparing two reports needs.
struct SavedResult {
    std::string method;
    std::string mode;
    std::vector<double> samplesMs;
    double medianMs;
};

// A file that is not a readable report of this schema; what() names the file and the fault.
class ReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The results of a saved JSON report. Throws ReportFileError.
std::vector<SavedResult> readSavedResults(const std::string& path);

}  // namespace zembrat
