/*
 * Carries one command line through to an exit status. runReport parses it and either writes the
 * information asked for or hands over to compare, sweepLab or run. The two that measure keep one
 * order: open the files, pin the process and record the machine, measure, save the pictures and
 * deliver the text last. Failures travel up as exceptions, which runReport turns into a message
 * and a status; only the guard in compare returns a failure status itself.
 */
#include "report/report.h"

#include <QImage>
#include <algorithm>
#include <optional>
#include <system_error>
#include <variant>

#include "report/compare.h"
#include "report/context.h"
#include "report/options.h"
#include "report/output_file.h"
#include "report/progress.h"
#include "report/report_json.h"
#include "report/run_output.h"
#include "report/sweep.h"
#include "report/sweep_output.h"
#ifdef ZEMBRAT_HAVE_PLPLOT
#include "report/sweep_pictures.h"
#endif
#include "ui/surface_image.h"

namespace zembrat {

namespace {

void savePng(const DrawingSurface& surface, int zoom, OutputFile& file) {
    const QImage image = imageOf(surface);
    // Fast transformation repeats pixels instead of blending them, so their edges stay sharp. At
    // zoom 3 a surface of 513 by 233 becomes 1539 by 699.
    const QImage zoomed =
        image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!zoomed.save(&file.device(), "PNG")) {
        throw WriteError("cannot encode the PNG");
    }
    // Reached only once the image is encoded, so a failed encoding is never committed.
    file.commit();
}

// Opened before any run, so that a bad path fails at once.
void openIfAsked(std::optional<OutputFile>& file, const std::optional<std::string>& path,
                 const std::string& option) {
    if (path) {
        file.emplace(*path, option);
    }
}

void writeOut(const std::string& text, std::ostream& out) {
    // The flush comes before the test because a stream may accept text into its buffer and fail
    // only when emptying it, as on a full disk.
    if (!(out << text).flush()) {
        throw WriteError("cannot write the results to standard output");
    }
}

// The results go to the --output file when there is one, else to standard output.
void deliver(const std::string& text, std::optional<OutputFile>& file, std::ostream& out) {
    if (file) {
        file->commit(text);
    } else {
        writeOut(text, out);
    }
}

// A progress bar on the terminal while the runs go on, if one was asked for.
std::optional<ProgressBar> progressBar(bool show, std::ostream& err) {
    if (show) {
        return std::optional<ProgressBar>(std::in_place, err);
    }
    return std::nullopt;
}

void pin(const std::optional<int>& cpu) {
    if (!cpu) {
        return;
    }
    // A CPU that cannot be used is the caller's choice of argument, so the system's error becomes
    // a UsageError and ends in kExitUsage instead of kExitFailure.
    try {
        pinToCpu(*cpu);
    } catch (const std::system_error& error) {
        throw UsageError("--cpu " + std::to_string(*cpu) + ": not a CPU this process may run on (" +
                         error.code().message() + ")");
    }
}

void warnOfNoise(const Context& context, std::ostream& err) {
    for (const std::string& warning : noiseWarnings(context)) {
        err << "zembrat-report: warning: " << warning << '\n';
    }
}

// Pins the process where asked, and records the machine as the runs find it.
Context settleMachine(const std::optional<int>& cpu, std::ostream& err) {
    // Pinning comes first, so that the context is gathered in the state the runs will have.
    pin(cpu);
    Context context = gatherContext(cpu);
    warnOfNoise(context, err);
    return context;
}

// Shows each step on the bar, while there is one.
Progress progressOn(std::optional<ProgressBar>& bar) {
    // The function holds the optional by reference, so the optional must outlive it. Looking at
    // each step whether there is a bar lets the same function serve when none was asked for.
    return [&bar](const ProgressState& state) {
        if (bar) {
            bar->show(state);
        }
    };
}

int run(const RunOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
    std::optional<OutputFile> output;
    openIfAsked(output, options.outputPath, "--output");
    std::optional<OutputFile> png;
    openIfAsked(png, options.pngPath, "--png");
    const Context context = settleMachine(options.cpu, err);

    // savePng reads this same surface after the runs, so nothing may clear it in between.
    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    Benchmark benchmark(surface);
    std::optional<ProgressBar> bar = progressBar(showProgress, err);
    const Measurements measurements = measure(benchmark, options.measure, progressOn(bar));
    // Ends the bar before any results are written, since both may go to the same terminal.
    bar.reset();
    const RunReport report{context, options.measure, measurements.rounds,
                           measurements.precisionReachedPct, summarise(measurements)};
    // The picture goes before the text: if it cannot be saved, the exception leaves the results
    // undelivered.
    if (png) {
        savePng(surface, options.zoom, *png);
    }
    deliver(formatRunReport(report, options.format), output, out);
    return 0;
}

// The primitives asked for, in the order asked; all this build has when none are named.
std::vector<PrimitiveEntry> chosenPrimitives(const std::vector<std::string>& names) {
    std::vector<PrimitiveEntry> available = availablePrimitives();
    if (names.empty()) {
        return available;
    }
    // Names must match exactly, and one given twice is chosen twice.
    std::vector<PrimitiveEntry> chosen;
    for (const std::string& name : names) {
        const auto entry =
            std::find_if(available.begin(), available.end(),
                         [&](const PrimitiveEntry& e) { return e.info.name == name; });
        if (entry == available.end()) {
            throw UsageError("--primitives: this build has no " + name + " (see sweep --list)");
        }
        chosen.push_back(*entry);
    }
    return chosen;
}

// Where PLplot is built in, the body is empty and both parameters go unused, hence the attributes.
void refuseWithoutPictures([[maybe_unused]] const std::optional<std::string>& path,
                           [[maybe_unused]] const std::string& option) {
#ifndef ZEMBRAT_HAVE_PLPLOT
    if (path) {
        throw UsageError(option + " needs PLplot, which this build was made without");
    }
#endif
}

int sweepLab(const SweepOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
    const std::vector<PrimitiveEntry> primitives = chosenPrimitives(options.sweep.primitives);
    // The list needs no files and no runs, so it is answered before either. The names were checked
    // above, so an unknown one fails here too, and named primitives narrow the list.
    if (options.list) {
        writeOut(primitiveList(primitives), out);
        return 0;
    }
    // Refused before any file is opened, so a build without pictures leaves no output behind.
    refuseWithoutPictures(options.plotPath, "--plot");
    refuseWithoutPictures(options.pixelsPath, "--pixels");
    std::optional<OutputFile> output;
    openIfAsked(output, options.outputPath, "--output");
    std::optional<OutputFile> plot;
    openIfAsked(plot, options.plotPath, "--plot");
    std::optional<OutputFile> pixels;
    openIfAsked(pixels, options.pixelsPath, "--pixels");
    const Context context = settleMachine(options.cpu, err);

    std::optional<ProgressBar> bar = progressBar(showProgress, err);
    std::vector<SweepResult> results = sweep(options.sweep, primitives, progressOn(bar));
    bar.reset();
#ifdef ZEMBRAT_HAVE_PLPLOT
    // The chart has to be drawn before the results are moved into the report below; after that
    // they may no longer be read.
    if (plot) {
        plot->commit(costChartPng(results));
    }
    if (pixels) {
        pixels->commit(pixelPicturePng(primitives));
    }
#endif
    deliver(formatSweepReport({context, options.sweep, std::move(results)}, options.format), output,
            out);
    return 0;
}

int compare(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<Comparison> comparisons =
        compareResults(readSavedResults(options.oldPath), readSavedResults(options.newPath));
    // Nothing in common counts as a fault of the files given, and ends in kExitUsage, instead of
    // passing as an empty comparison.
    if (comparisons.empty()) {
        throw ReportFileError("'" + options.oldPath + "' and '" + options.newPath +
                              "' have no method and mode in common");
    }
    // Written before the guard is tried, so the figures are there to read when it fails. The
    // guard's message goes to err and keeps the results clean for a program that reads them.
    writeOut(formatComparisons(comparisons, options.format), out);
    if (options.failAbovePct && slowerBeyond(comparisons, *options.failAbovePct)) {
        err << "zembrat-report: slower by more than " << *options.failAbovePct << "%\n";
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int runReport(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool showProgress) {
    const auto failed = [&err](const std::exception& error, int status) {
        err << "zembrat-report: " << error.what() << '\n';
        return status;
    };
    // The first handler that matches wins, so the specific ones come first: with std::exception on
    // top, a usage error would end in kExitFailure.
    try {
        const Command command = parseCommandLine(arguments);
        if (const auto* information = std::get_if<Information>(&command)) {
            writeOut(information->text, out);
            return 0;
        }
        if (const auto* options = std::get_if<CompareOptions>(&command)) {
            return compare(*options, out, err);
        }
        if (const auto* options = std::get_if<SweepOptions>(&command)) {
            return sweepLab(*options, out, err, showProgress);
        }
        // Every other kind of command must be handled above, since std::get throws for anything
        // but RunOptions.
        return run(std::get<RunOptions>(command), out, err, showProgress);
    } catch (const UsageError& error) {
        return failed(error, kExitUsage);
    } catch (const ReportFileError& error) {
        return failed(error, kExitUsage);
    } catch (const std::exception& error) {  // a write or a run that failed
        return failed(error, kExitFailure);
    }
}

}  // namespace zembrat
