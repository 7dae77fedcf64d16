/*
 * Turns a saved sweep into a PNG chart: the sweep is read and parsed, narrowed to the chosen
 * entries, drawn in memory and committed to the output last, so that a failure before the commit
 * leaves an old file at the path as it was. Without PLplot the command comes down to a usage
 * error.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/output_file.h"
#include "cli/usage_error.h"
#include "lab/saved_sweep.h"
#include "report/report_json.h"
#ifdef ZEMBRAT_HAVE_PLPLOT
#include "lab/sweep_pictures.h"
#endif

namespace zembrat {

int plotCommand(const PlotOptions& options) {
#ifndef ZEMBRAT_HAVE_PLPLOT
    (void)options;
    throw UsageError("plot needs PLplot, which this build was made without");
#else
    // Made before anything is read, so that a path that cannot be written fails at once.
    OutputFile chart(options.outputPath, "--output");
    const std::string text = readInput(options.sweepPath, std::cin);
    const std::string name = inputName(options.sweepPath);
    SavedSweep saved;
    try {
        saved = readSavedSweep(text);
        if (options.workload && *options.workload != saved.workload) {
            throw SavedSweepError(std::string("it sweeps the ") + workloadName(saved.workload) +
                                  " workload, not " + workloadName(*options.workload));
        }
        // Inside the try as well, so that a SavedSweepError from the narrowing is reported under
        // the input's name.
        saved.outcome = onlyEntries(saved.outcome, options.primitives);
    } catch (const SavedSweepError& error) {
        throw ReportFileError(name + " cannot be charted: " + error.what());
    }
    std::string png;
    try {
        png = chartPng(saved.outcome, saved.meter, saved.workload);
    } catch (const PictureError& error) {
        throw WriteError("--output '" + chart.path() + "': " + error.what());
    }
    chart.commit(png);
    return 0;
#endif
}

}  // namespace zembrat
