/*
 * Reads the command line in one pass from left to right and throws UsageError at the first
 * argument it cannot follow. A repeated option keeps its last value. The help and version options
 * only set flags, so a bad argument after them still throws.
 */
#include "report/options.h"

#include <charconv>

namespace zembrat {

namespace {

constexpr int kMaxZoom = 32;
constexpr int kMaxRounds = 10000;

// A whole number from 1 to limit, or a UsageError naming the option.
int wholeNumber(const std::string& option, const std::string& text, int limit) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the whole text: "12x" gives 12 but stops at the x and is refused. Empty
    // text and numbers too large for an int come back as errors.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > limit) {
        throw UsageError(option + " takes a whole number from 1 to " + std::to_string(limit) +
                         ", not '" + text + "'");
    }
    return value;
}

}  // namespace

// The limits and defaults are written out by hand here, so they must change together with
// kMaxRounds, kMaxZoom and ReportOptions.
const char* const kReportUsage =
    "Usage: zembrat-report [--rounds N] [--json] [--png FILE [--zoom N]]\n"
    "\n"
    "Runs each line method in each mode N times on a 513 by 233 surface, timing every run\n"
    "with a monotonic clock, and prints the median, minimum and maximum milliseconds, the\n"
    "nanoseconds per pixel and the speed ratio against the traditional method.\n"
    "\n"
    "  --rounds N   runs of each method and mode (1 to 10000, default 5)\n"
    "  --json       print one JSON document instead of the table\n"
    "  --png FILE   save the surface after the runs as a PNG\n"
    "  --zoom N     enlarge every pixel of the PNG to N by N (1 to 32, default 1)\n"
    "  --help       print this text\n"
    "  --version    print the version\n"
    "\n"
    "Exit status: 0 done, 1 a run failed or the results or the PNG could not be written,\n"
    "2 a usage error (nothing is run then).\n";

ReportOptions parseOptions(std::span<const std::string> arguments) {
    ReportOptions options;
    // Since 1 is also the default zoom, the value alone cannot tell whether --zoom was given.
    bool zoomGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the argument after the option as its value.
        const auto value = [&]() -> const std::string& {
            if (i + 1 == arguments.size()) {
                throw UsageError(option + " needs a value");
            }
            // Moves the loop past the value, whatever it looks like: "--png --json" names a file
            // "--json". The reference option still names the option itself for later messages.
            return arguments[++i];
        };
        if (option == "--rounds") {
            options.rounds = wholeNumber(option, value(), kMaxRounds);
        } else if (option == "--zoom") {
            options.zoom = wholeNumber(option, value(), kMaxZoom);
            zoomGiven = true;
        } else if (option == "--png") {
            options.pngPath = value();
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else {
            throw UsageError("unknown option '" + option + "' (see --help)");
        }
    }
    // Checked after the loop, so that --zoom may come before --png.
    if (zoomGiven && !options.pngPath) {
        throw UsageError("--zoom goes with --png");
    }
    return options;
}

}  // namespace zembrat
