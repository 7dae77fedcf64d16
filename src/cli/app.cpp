#include "cli/app.h"

#include <new>
#include <variant>

#include "cli/child_process.h"
#include "cli/commands.h"
#include "cli/counting.h"
#include "cli/output_file.h"
#include "cli/processes.h"
#include "cli/session.h"
#include "measure/printable.h"
#include "report/report_json.h"

namespace zembrat {

namespace {

// Messages echo what they were given (a path, a document's value): one line, however long.
constexpr std::size_t kLongestMessage = 2000;

// The files a measuring command is to write, but for standard output.
std::vector<std::string> promisedFiles(const MeasuringOptions& common,
                                       const std::vector<std::optional<std::string>>& pictures) {
    std::vector<std::optional<std::string>> all = pictures;
    all.push_back(common.outputPath);
    for (const Export& copy : common.exports) {
        all.emplace_back(copy.path);
    }
    std::vector<std::string> files;
    for (const std::optional<std::string>& path : all) {
        if (path && *path != kStandardStream) {
            files.push_back(*path);
        }
    }
    return files;
}

}  // namespace

int runReport(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool showProgress) {
    std::optional<ProcessPlace> place;
    // A measuring process says on its channel too that it failed and said why.
    const auto failed = [&err, &place](const std::exception& error, int status) {
        err << "zembrat-report: " << printable(error.what(), kLongestMessage) << '\n';
        if (place) {
            try {
                handBack(kSaidWhy);
            } catch (const WriteError&) {  // its command is gone: nobody to tell
            }
        }
        return status;
    };
    try {
        const Command command = parseCommandLine(arguments);
        if (const auto* information = std::get_if<Information>(&command)) {
            writeOut(information->text, out);
            return 0;
        }
        if (const auto* options = std::get_if<CompareOptions>(&command)) {
            return compareCommand(*options, out, err);
        }
        if (const auto* options = std::get_if<PlotOptions>(&command)) {
            return plotCommand(*options);
        }
        if (const auto* options = std::get_if<HtmlOptions>(&command)) {
            return htmlCommand(*options, out);
        }
        if (const auto* options = std::get_if<HistoryOptions>(&command)) {
            return historyCommand(*options, out);
        }
        place = measuringProcessPlace();
        if (const auto* options = std::get_if<SweepOptions>(&command)) {
            if (place) {
                return sweepAsProcess(*options, *place, err, showProgress);
            }
            // Counted, its measuring processes run under callgrind, not the command.
            if (options->common.meter.measuresEachEntryApart() && !options->list) {
                requireCallgrind(options->common.meter.counter());
            }
            return sweepCommand(*options, arguments, out, err, showProgress);
        }
        const auto& options = std::get<RunOptions>(command);
        if (place) {
            return runAsProcess(options, *place, err, showProgress);
        }
        if (!options.common.meter.varies() && !countingInstructions()) {
            return countUnderCallgrind(options.common.meter.counter(), arguments,
                                       promisedFiles(options.common, {options.pngPath}));
        }
        return runCommand(options, arguments, out, err, showProgress);
    } catch (const ProcessFailed&) {
        return kExitFailure;  // the process said why
    } catch (const EndedBySignal& ended) {
        // What would have ended the process ends it, but only now that every file it wrote to
        // and every folder it made is cleaned up: a shell's loop of sweeps stops at Ctrl-C.
        return failed(ended, kExitBySignal + ended.signal());
    } catch (const UsageError& error) {
        return failed(error, kExitUsage);
    } catch (const OutputPathError& error) {
        return failed(error, kExitUsage);
    } catch (const ReportFileError& error) {
        return failed(error, kExitUsage);
    } catch (const std::bad_alloc&) {  // a huge report, under a memory limit
        err << "zembrat-report: not enough memory for the work asked\n";
        return kExitFailure;
    } catch (const std::exception& error) {  // a write or a run that failed
        return failed(error, kExitFailure);
    }
}

}  // namespace zembrat
