/*
 * Holds what the commands share around a run: opening and writing outputs, pinning to a CPU,
 * gathering the machine's context and showing progress. Outputs owns the files and pairs each
 * document format with one of them; deliver() renders the document for each pair and sends it
 * through writeTo, to the stream or to the file.
 */
#include "cli/session.h"

#include <unistd.h>

#include <exception>
#include <system_error>

#include "cli/usage_error.h"
#include "document/render.h"

namespace zembrat {

// The main document always has an output, standard output where no path is given; each export adds
// another format with a file of its own.
Outputs::Outputs(Format format, const std::optional<std::string>& outputPath,
                 const std::vector<Export>& exports) {
    documents_.emplace_back(format,
                            &open(outputPath.value_or(std::string(kStandardStream)), "--output"));
    for (const Export& copy : exports) {
        documents_.emplace_back(
            copy.format, &open(copy.path, std::string("--export-") + formatName(copy.format)));
    }
}

OutputFile* Outputs::add(const std::optional<std::string>& path, const std::string& option) {
    return path ? &open(*path, option) : nullptr;
}

// documents_ and callers keep pointers to these files, so files_ must be a container that leaves
// its elements in place as it grows. Each new file is checked against all the earlier ones, which
// refuses a clash as soon as it is opened.
OutputFile& Outputs::open(const std::string& path, const std::string& option) {
    OutputFile& file = files_.emplace_back(path, option);
    std::vector<const OutputFile*> all;
    for (const OutputFile& each : files_) {
        all.push_back(&each);
    }
    refuseSharedTargets(all);
    return file;
}

void Outputs::deliver(const Document& document, TextWidth width, std::ostream& out) {
    for (const auto& [format, file] : documents_) {
        writeTo(*file, rendered(document, format, width), out);
    }
}

void writeEach(const std::vector<std::function<void()>>& pieces) {
    std::exception_ptr first;
    for (const std::function<void()>& piece : pieces) {
        try {
            piece();
        } catch (...) {
            // Keeps the first failure and lets the later pieces run; later failures are dropped.
            first = first ? first : std::current_exception();
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

void writeOut(const std::string& text, std::ostream& out) {
    // Flushed here because a full disk or closed pipe may show up only when the buffered text is
    // written out.
    if (!(out << text).flush()) {
        throw WriteError("cannot write the results to standard output");
    }
}

void writeTo(OutputFile& file, const std::string& text, std::ostream& out) {
    if (file.isStandardOutput()) {
        writeOut(text, out);
    } else {
        file.commit(text);
    }
}

TextWidth tableWidth(bool wide, const std::optional<std::string>& outputPath) {
    if (wide) {
        return std::nullopt;
    }
    // Width follows the terminal only when the table goes there; a file gets descriptor -1, hence
    // 80 columns whatever terminal the command runs in.
    const bool toStandardOutput = !outputPath || *outputPath == "-";
    // terminalColumns says 80 where the descriptor is no terminal.
    return static_cast<std::size_t>(terminalColumns(toStandardOutput ? STDOUT_FILENO : -1));
}

void pinForMeasuring(const std::optional<int>& cpu) {
    if (!cpu) {
        return;
    }
    try {
        pinToCpu(*cpu);
    } catch (const std::system_error& error) {
        throw UsageError("--cpu " + std::to_string(*cpu) + ": not a CPU this process may run on (" +
                         error.code().message() + ")");
    }
}

Context settleMachine(const MeasuringOptions& options, std::ostream& err) {
    // Refused early, before the context is gathered; the pinning itself is left to
    // pinForMeasuring.
    if (options.cpu && !mayRunOn(*options.cpu)) {
        throw UsageError("--cpu " + std::to_string(*options.cpu) +
                         ": not a CPU this process may run on");
    }
    Context context = gatherContext(options.cpu, options.label);
    // A busy machine changes times, not instruction counts.
    if (options.chatter.warnings && options.meter.varies()) {
        for (const std::string& warning : noiseWarnings(context)) {
            err << "zembrat-report: warning: " << warning << '\n';
        }
    }
    return context;
}

// The width is read once, here, so resizing the terminal later does not change the bar.
ProgressDisplay::ProgressDisplay(bool show, std::ostream& err, std::string taskPrefix)
    : taskPrefix_(std::move(taskPrefix)) {
    if (show) {
        bar_.emplace(err, terminalColumns(STDERR_FILENO));
    }
}

// The callback holds this display's address, so the display must outlive it. Without a bar it does
// nothing, which lets callers pass it on unconditionally.
Progress ProgressDisplay::progress() {
    return [this](const ProgressState& state) {
        if (bar_) {
            ProgressState shown = state;
            shown.task = taskPrefix_ + state.task;
            bar_->show(shown);
        }
    };
}

}  // namespace zembrat
