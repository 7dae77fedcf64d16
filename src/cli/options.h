#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/usage_error.h"
#include "document/format.h"
#include "lab/sweep.h"
#include "measure/meter.h"
#include "report/measurement.h"

namespace zembrat {

// A copy of the results in another format, in a file of its own (--export-json FILE).
struct Export {
    Format format;
    std::string path;
};

// What standard error shows while a command works.
struct Chatter {
    bool progress = true;  // a progress bar, where standard error is a terminal
    bool warnings = true;  // conditions that make timings noisy
};

// What the measuring commands, run and sweep, share.
struct MeasuringOptions {
    Meter meter;  // from --counter, and the sweep's --normalise
    std::optional<int> cpu;
    Format format = Format::Table;
    std::optional<std::string> outputPath;  // "-" or none: standard output
    std::vector<Export> exports;
    Chatter chatter;
    bool wide = false;                 // the table as wide as its cells, whatever the terminal
    std::optional<std::string> label;  // names the run in its document's context
};

// zembrat-report [run]: measure and report.
struct RunOptions {
    MeasureSettings measure;
    MeasuringOptions common;
    bool requirePrecision = false;  // a --precision target missed fails the run
    std::optional<std::string> pngPath;
    int zoom = 1;
};

// zembrat-report compare OLD NEW: set two reports side by side.
struct CompareOptions {
    std::string oldPath;  // "-": standard input
    std::string newPath;
    Format format = Format::Table;
    std::optional<double> failAbovePct;
    bool wide = false;  // as MeasuringOptions::wide
    std::optional<std::string> outputPath;
    std::vector<Export> exports;
};

// zembrat-report plot SWEEP.json: a saved sweep's chart drawn again.
struct PlotOptions {
    std::string sweepPath;                // "-": standard input
    std::vector<std::string> primitives;  // the entries to draw; all where none are named
    std::optional<Workload> workload;     // the workload the sweep must be of
    std::string outputPath;
};

// zembrat-report html FILE.json...: saved documents on one page a browser draws.
struct HtmlOptions {
    std::vector<std::string> documents;     // "-": standard input, once
    std::optional<std::string> outputPath;  // "-" or none: standard output
};

// zembrat-report history add|list|regressions|html: the runs kept.
enum class HistoryAction { Add, List, Regressions, Html };
struct HistoryOptions {
    HistoryAction action = HistoryAction::List;
    std::vector<std::string> documents;       // to add
    std::optional<std::string> databasePath;  // none: defaultHistoryPath()
    Format format = Format::Table;
    std::optional<std::string> outputPath;
};

// zembrat-report sweep: the line lab.
struct SweepOptions {
    SweepSettings sweep;
    MeasuringOptions common;
    std::optional<std::string> plotPath;
    std::optional<std::string> pixelsPath;
    std::vector<std::string> plugins;  // shared objects, each an entry after the built-in ones
    std::optional<std::string> geometryPath;  // the geometry workload's lines, read when run
    bool list = false;
};

// The arguments of a process that counts one entry of the sweep alone, but for its
// --primitives: what decides what is measured, and nothing else, the same however the command
// line said it. Whatever else it says (where the results go, the CPU, the other entries, an
// option given at its default) would move where a process's data lie, and with them its
// counts.
std::vector<std::string> countingArguments(const SweepOptions& options);

// --help or --version: a text to print, and nothing else to do.
struct Information {
    std::string text;
};

using Command = std::variant<RunOptions, CompareOptions, SweepOptions, PlotOptions, HtmlOptions,
                             HistoryOptions, Information>;

// The arguments after the program name. Throws UsageError.
Command parseCommandLine(std::span<const std::string> arguments);

}  // namespace zembrat
