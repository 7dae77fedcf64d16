/*
 * Compares two saved reports and delivers the result, with an exit status a script can act on.
 * Both are read and paired first; warnings and the note on undecided results then go to the error
 * stream, the comparison is delivered, and the guard is judged last, so a failing guard still
 * leaves the whole comparison written.
 */
#include <iostream>

#include "cli/app.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/session.h"
#include "report/compare.h"

namespace zembrat {

namespace {

SavedReport readReport(const std::string& path) {
    return parseSavedReport(readInput(path, std::cin), inputName(path));
}

void explainUndecided(const ComparisonReport& report, std::ostream& err) {
    const auto undecided =
        std::count_if(report.comparisons.begin(), report.comparisons.end(),
                      [](const Comparison& c) { return c.verdict == Verdict::Undecided; });
    if (undecided > 0) {
        err << "zembrat-report: " << undecided << (undecided == 1 ? " result is" : " results are")
            << " undecided: these samples can never reach p < " << kSignificance
            << " by the test's method, or the test and the change disagree; measure "
            << samplesForAVerdict()
            // A sweep's point is judged by its processes' medians, one a process.
            << (report.kind == SavedKind::Sweep ? " or more processes a side (--processes)\n"
                                                : " or more rounds a side\n");
    }
}

}  // namespace

int compareCommand(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    // Made before anything is read, so that a path that cannot be written fails at once.
    Outputs outputs(options.format, options.outputPath, options.exports);
    // At most one of the two paths is "-": parseCommandLine refuses both, since the first read
    // would use up standard input.
    const SavedReport older = readReport(options.oldPath);
    const SavedReport newer = readReport(options.newPath);
    const ComparisonReport report =
        compareReports(older, newer, inputName(options.oldPath), inputName(options.newPath));
    // Without this, two reports with no results would give an empty table and, where no guard is
    // asked, status 0.
    if (report.comparisons.empty()) {
        throw ReportFileError(inputName(options.oldPath) + " and " + inputName(options.newPath) +
                              " hold no results");
    }
    for (const std::string& warning : comparabilityWarnings(report)) {
        err << "zembrat-report: warning: " << warning << '\n';
    }
    explainUndecided(report, err);
    outputs.deliver(comparisonDocument(report), tableWidth(options.wide, options.outputPath), out);
    // The optional is tested for being given, not for its number: --fail-above 0 is a guard too.
    if (options.failAbovePct && failsGuard(report.comparisons, *options.failAbovePct)) {
        err << "zembrat-report: the guard fails: a result is "
            << (isCount(report.counter) ? std::string("higher in ") + counterName(report.counter)
                                        : std::string("slower"))
            << " by more than " << *options.failAbovePct << "%, missing or undecided\n";
        return kExitFailure;
    }
    return 0;
}

}  // namespace zembrat
