#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "cli/usage_error.h"
#include "lab/sweep.h"
#include "measure/format.h"
#include "report/measurement.h"

namespace zembrat {

// zembrat-report [run]: measure and report.
struct RunOptions {
    MeasureSettings measure;
    std::optional<int> cpu;
    Format format = Format::Table;
    std::optional<std::string> outputPath;
    std::optional<std::string> pngPath;
    int zoom = 1;
};

// zembrat-report compare OLD NEW: set two reports side by side.
struct CompareOptions {
    std::string oldPath;
    std::string newPath;
    Format format = Format::Table;
    std::optional<double> failAbovePct;
};

// zembrat-report sweep: the line lab.
struct SweepOptions {
    SweepSettings sweep;
    std::optional<int> cpu;
    Format format = Format::Table;
    std::optional<std::string> outputPath;
    std::optional<std::string> plotPath;
    std::optional<std::string> pixelsPath;
    bool list = false;
};

// --help or --version: a text to print, and nothing else to do.
struct Information {
    std::string text;
};

using Command = std::variant<RunOptions, CompareOptions, SweepOptions, Information>;

// The arguments after the program name. Throws UsageError.
Command parseCommandLine(std::span<const std::string> arguments);

}  // namespace zembrat
