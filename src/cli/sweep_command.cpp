#include <algorithm>

#include "cli/commands.h"
#include "cli/session.h"
#include "lab/sweep_output.h"
#ifdef ZEMBRAT_HAVE_PLPLOT
#include "lab/sweep_pictures.h"
#endif

namespace zembrat {

namespace {

// The primitives asked for, in the order asked; all this build has when none are named.
std::vector<PrimitiveEntry> chosenPrimitives(const std::vector<std::string>& names) {
    std::vector<PrimitiveEntry> available = availablePrimitives();
    if (names.empty()) {
        return available;
    }
    std::vector<PrimitiveEntry> chosen;
    for (const std::string& name : names) {
        const auto entry =
            std::ranges::find(available, name, [](const PrimitiveEntry& e) { return e.info.name; });
        if (entry == available.end()) {
            throw UsageError("--primitives: this build has no " + name + " (see sweep --list)");
        }
        chosen.push_back(*entry);
    }
    return chosen;
}

void refuseWithoutPictures([[maybe_unused]] const std::optional<std::string>& path,
                           [[maybe_unused]] const std::string& option) {
#ifndef ZEMBRAT_HAVE_PLPLOT
    if (path) {
        throw UsageError(option + " needs PLplot, which this build was made without");
    }
#endif
}

}  // namespace

int sweepCommand(const SweepOptions& options, std::ostream& out, std::ostream& err,
                 bool showProgress) {
    const std::vector<PrimitiveEntry> primitives = chosenPrimitives(options.sweep.primitives);
    if (options.list) {
        writeOut(primitiveList(primitives), out);
        return 0;
    }
    refuseWithoutPictures(options.plotPath, "--plot");
    refuseWithoutPictures(options.pixelsPath, "--pixels");
    std::optional<OutputFile> output = openIfAsked(options.outputPath, "--output");
    std::optional<OutputFile> plot = openIfAsked(options.plotPath, "--plot");
    std::optional<OutputFile> pixels = openIfAsked(options.pixelsPath, "--pixels");
    const Context context = settleMachine(options.cpu, err);

    ProgressDisplay display(showProgress, err);
    std::vector<SweepResult> results = sweep(options.sweep, primitives, display.progress());
    display.done();
#ifdef ZEMBRAT_HAVE_PLPLOT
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

}  // namespace zembrat
