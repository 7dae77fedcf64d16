#include "cli/app.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "report/compare.h"

namespace zembrat {

int compareCommand(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<Comparison> comparisons =
        compareResults(readSavedResults(options.oldPath), readSavedResults(options.newPath));
    if (comparisons.empty()) {
        throw ReportFileError("'" + options.oldPath + "' and '" + options.newPath +
                              "' have no method and mode in common");
    }
    writeOut(formatComparisons(comparisons, options.format), out);
    if (options.failAbovePct && slowerBeyond(comparisons, *options.failAbovePct)) {
        err << "zembrat-report: slower by more than " << *options.failAbovePct << "%\n";
        return kExitFailure;
    }
    return 0;
}

}  // namespace zembrat
