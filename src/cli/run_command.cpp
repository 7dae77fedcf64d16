/*
 * Runs the benchmark and writes its report, with a PNG of the surface where a path asks for one.
 * runCommand opens the outputs, settles the machine, takes pooled samples from measuredIn, makes
 * results or counts of them and writes at the end. measuredIn offers two ways to measure, in this
 * process or through measuringProcesses; runAsProcess is what measures inside such a process and
 * hands the samples back.
 */
#include "cli/app.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "report/results.h"
#include "report/run_output.h"
#include "surface/png/surface_png.h"

namespace zembrat {

namespace {

// Passes an encoding failure on as a WriteError, so that callers see one kind of error whether the
// picture or the file failed.
void savePng(const DrawingSurface& surface, int zoom, OutputFile& file) {
    try {
        file.commit(pngOf(surface, zoom));
    } catch (const PngError& error) {
        throw WriteError(error.what());
    }
}

// The measurements of every process, pooled: here, or in measuring processes one after another.
Measurements measuredIn(const RunOptions& options, std::span<const std::string> arguments,
                        Benchmark& benchmark, const Progress& progress) {
    const MeasureSettings& settings = options.measure;
    Measurements plan = measurementPlan(settings);
    // Read before the plan is moved from: the order in which the arguments below are evaluated is
    // not fixed.
    const std::size_t tasks = plan.taskCount();
    return withSamples(std::move(plan), measuredAcross(
                                            {static_cast<std::size_t>(settings.processes)}, tasks,
                                            [&] {
                                                pinForMeasuring(options.common.cpu);
                                                return measure(benchmark, settings,
                                                               options.common.meter, progress);
                                            },
                                            measuringProcesses(arguments)));
}

// The surface as the runs leave it, where they ran in other processes: each row drawn once.
void drawEachRowOnce(Benchmark& benchmark, const MeasureSettings& settings) {
    const Measurements plan = measurementPlan(settings);
    for (const std::vector<Row>* rows : {&plan.unlistedTraditional, &plan.rows}) {
        for (const Row& row : *rows) {
            benchmark.run(row.method, row.shortLines);
        }
    }
}

}  // namespace

int runAsProcess(const RunOptions& options, ProcessPlace place, std::ostream& err,
                 bool showProgress) {
    // Pinned before the surface and benchmark are set up, so that all the work of this process is
    // done on the chosen CPU.
    pinForMeasuring(options.common.cpu);
    // A copy, since the options are const: a limit of 60 shared by 3 processes becomes 20 for
    // each.
    MeasureSettings settings = options.measure;
    // The time limit is the whole command's, shared by its processes.
    settings.timeLimitS /= static_cast<double>(place.count);
    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    Benchmark benchmark(surface);
    return measureAsProcess(place, showProgress && options.common.chatter.progress, err,
                            [&](const Progress& progress) {
                                return measure(benchmark, settings, options.common.meter, progress);
                            });
}

int runCommand(const RunOptions& options, std::span<const std::string> arguments, std::ostream& out,
               std::ostream& err, bool showProgress) {
    const MeasuringOptions& common = options.common;
    // Opened before the machine is looked at and the measuring starts, so that a path that cannot
    // be written, or two outputs naming the same file, fails before any time is spent.
    Outputs outputs(common.format, common.outputPath, common.exports);
    // Null where no PNG was asked for; otherwise the file belongs to outputs, which has to outlive
    // the pointer.
    OutputFile* png = outputs.add(options.pngPath, "--png");
    const Context context = settleMachine(common, err);

    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    Benchmark benchmark(surface);
    ProgressDisplay display(showProgress && common.chatter.progress, err);
    const Measurements measurements = measuredIn(options, arguments, benchmark, display.progress());
    display.done();
    // The runs of other processes never touch this process's surface, so without this the picture
    // would lack their drawing.
    if (png != nullptr && options.measure.processes > 1) {
        drawEachRowOnce(benchmark, options.measure);
    }
    // A meter that does not vary gives counts instead of timed results: one of the report's two
    // lists is then left empty, and the precision is worked out from an empty list.
    const bool counted = !common.meter.varies();
    std::vector<Result> results = counted ? std::vector<Result>() : summarise(measurements);
    // Taken while results still holds its entries, as they are moved into the report below.
    const std::optional<double> precision = widestIntervalPct(results);
    const RunReport report{
        .context = context,
        .settings = options.measure,
        .meter = common.meter,
        .roundsByProcess = measurements.roundsByProcess,
        .batches = measurements.batches,
        .precisionReachedPct = precision,
        .results = std::move(results),
        .counts = counted ? summariseCounts(measurements) : std::vector<CountResult>()};
    if (const std::optional<std::string> warning = preemptionWarning(report.batches);
        warning && common.chatter.warnings) {
        err << "zembrat-report: warning: " << *warning << '\n';
    }
    const bool missed = targetMet(report) == false;
    // A required precision is reported even with warnings turned off, since it also decides the
    // exit status.
    if (missed && (common.chatter.warnings || options.requirePrecision)) {
        err << "zembrat-report: " << (options.requirePrecision ? "" : "warning: ")
            << missedTarget(report) << '\n';
    }
    // Two separate pieces, so that a report that cannot be written does not cost the picture; the
    // first failure is thrown once both were tried.
    writeEach({[&] {
                   outputs.deliver(runReportDocument(report),
                                   tableWidth(common.wide, common.outputPath), out);
               },
               [&] {
                   if (png != nullptr) {
                       savePng(surface, options.zoom, *png);
                   }
               }});
    // The status fails only after everything is written, so a missed target still leaves the full
    // report behind.
    return missed && options.requirePrecision ? kExitFailure : 0;
}

}  // namespace zembrat
