#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "measure/json.h"
#include "report/results.h"

namespace zembrat {

// A result as a saved report holds it, all that comparing two reports needs: a run report's
// method and mode, or a counted sweep's entry (with its slope) and length.
struct SavedResult {
    std::string row;
    std::string column;
    // A sweep's family (a slope, "1/8"; a width, "3 px"), where its workload has families.
    std::optional<std::string> family;
    // Never empty; each normal and above zero: the runs' milliseconds, or of a counted report
    // its one count of instructions per line.
    std::vector<double> samples;
    // A run report's lines a run, where it says; two rows compare only where they agree.
    std::optional<std::int64_t> repetitions;
    // A timed run report's median of each process that measured it, where it ran several.
    std::vector<double> processMedians;
};

// Which row of a report it is: two reports' rows compare where these agree.
inline std::tuple<std::string, std::string, std::string> keyOf(const SavedResult& result) {
    return {result.row, result.family.value_or(""), result.column};
}

// The row as a table names it: "runs-wide 3 px".
inline std::string rowText(const std::string& row, const std::optional<std::string>& family) {
    return family ? row + " " + *family : row;
}

// What a saved report says produced it; empty where it does not say.
struct SavedContext {
    std::string version;
    std::string date;
    std::string cpu;
    std::string buildType;
    // What tells machines apart beyond the model name: "family 25, model 1, stepping 1; L1
    // Data 32K, ..., 24102 MiB"; empty in a document written before it kept them.
    std::string machine{};
    std::optional<std::string> label{};
};

// What compare can read: run reports and sweeps, timed (a sweep in two processes or more) or
// counted.
enum class SavedKind { Run, Sweep };

struct SavedReport {
    SavedKind kind;
    Counter counter;
    SavedContext context;
    std::vector<SavedResult> results;  // each row (and column) once
    std::string workload;              // a sweep's; two sweeps compare only of one workload
    // What the figures are: "ms" a run, "ns" or "ref" a line of a timed sweep (times, or
    // multiples of the speed reference), "instructions"; two reports compare only of one.
    std::string unit;
};

// A file that is not a readable run report of this schema, or not one that can be trusted;
// what() names the file and the fault.
class ReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A saved JSON run report or sweep, read from its bytes; name says where they came from
// ("'file.json'", "standard input"). Every field comparing needs is checked, as the file may come
// from anywhere. Throws ReportFileError.
SavedReport parseSavedReport(std::string_view bytes, const std::string& name);

}  // namespace zembrat
