#include <QImage>

#include "cli/commands.h"
#include "cli/session.h"
#include "report/results.h"
#include "report/run_output.h"
#include "surface/qt/surface_image.h"

namespace zembrat {

namespace {

void savePng(const DrawingSurface& surface, int zoom, OutputFile& file) {
    const QImage image = imageOf(surface);
    const QImage zoomed =
        image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!zoomed.save(&file.device(), "PNG")) {
        throw WriteError("cannot encode the PNG");
    }
    file.commit();
}

}  // namespace

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
    std::optional<OutputFile> output = openIfAsked(options.outputPath, "--output");
    std::optional<OutputFile> png = openIfAsked(options.pngPath, "--png");
    const Context context = settleMachine(options.cpu, err);

    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    Benchmark benchmark(surface);
    ProgressDisplay display(showProgress, err);
    const Measurements measurements = measure(benchmark, options.measure, display.progress());
    display.done();
    const RunReport report{.context = context,
                           .settings = options.measure,
                           .rounds = measurements.rounds,
                           .precisionReachedPct = measurements.precisionReachedPct,
                           .results = summarise(measurements)};
    if (png) {
        savePng(surface, options.zoom, *png);
    }
    deliver(formatRunReport(report, options.format), output, out);
    return 0;
}

}  // namespace zembrat
