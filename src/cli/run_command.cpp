#include <QBuffer>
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !zoomed.save(&buffer, "PNG")) {
        throw WriteError("cannot encode the PNG");
    }
    file.commit(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
    const MeasuringOptions& common = options.common;
    Outputs outputs(common.format, common.outputPath, common.exports);
    OutputFile* png = outputs.add(options.pngPath, "--png");
    const Context context = settleMachine(common, err);

    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    Benchmark benchmark(surface);
    ProgressDisplay display(showProgress && common.chatter.progress, err);
    const Measurements measurements =
        measure(benchmark, options.measure, common.meter, display.progress());
    display.done();
    const bool counted = !common.meter.varies();
    const RunReport report{
        .context = context,
        .settings = options.measure,
        .meter = common.meter,
        .rounds = measurements.rounds,
        .precisionReachedPct = measurements.precisionReachedPct,
        .results = counted ? std::vector<Result>() : summarise(measurements),
        .counts = counted ? summariseCounts(measurements) : std::vector<CountResult>()};
    writeEach({[&] {
                   outputs.deliver(
                       [&report](Format format) { return formatRunReport(report, format); }, out);
               },
               [&] {
                   if (png != nullptr) {
                       savePng(surface, options.zoom, *png);
                   }
               }});
    return 0;
}

}  // namespace zembrat
