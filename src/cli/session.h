#pragma once

#include <functional>
#include <list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress_bar.h"
#include "document/document.h"
#include "document/format.h"
#include "document/text_table.h"
#include "measure/context.h"
#include "measure/rounds.h"

namespace zembrat {

// What the measuring commands share: where their results go, the machine set up for the runs,
// the progress shown while they go on.

// Every file a command will write, opened before any run so that a bad path fails at once:
// the results in the chosen format (to --output, or standard output), each export, and any
// pictures. No two may write the same file.
class Outputs {
public:
    // Throws OutputPathError or WriteError.
    Outputs(Format format, const std::optional<std::string>& outputPath,
            const std::vector<Export>& exports);

    // A further file, for a picture; none when not asked for. Throws as the constructor does.
    OutputFile* add(const std::optional<std::string>& path, const std::string& option);

    // Writes the document in each format asked for, its table no wider than the width. Throws
    // WriteError.
    void deliver(const Document& document, TextWidth width, std::ostream& out);

private:
    OutputFile& open(const std::string& path, const std::string& option);

    std::list<OutputFile> files_;  // stable addresses; the first holds the results
    std::vector<std::pair<Format, OutputFile*>> documents_;
};

// Each piece of output in turn, the results first: each is tried whatever became of the ones
// before, so that a picture that cannot be made keeps the results, and results that cannot be
// written keep the pictures. Once all were tried, rethrows the first failure.
void writeEach(const std::vector<std::function<void()>>& pieces);

// Writes the text and flushes it. Throws WriteError.
void writeOut(const std::string& text, std::ostream& out);

// Writes the text to the file, or to out where the file is standard output. Throws WriteError.
void writeTo(OutputFile& file, const std::string& text, std::ostream& out);

// How wide the table may be: unbounded with --wide, the terminal's width where the results go
// to standard output and that is a terminal, else 80 columns.
TextWidth tableWidth(bool wide, const std::optional<std::string>& outputPath);

// Records the machine as the runs find it and warns of what makes timings noisy (when it times
// them). Throws UsageError for a CPU asked for that this process may not run on.
Context settleMachine(const MeasuringOptions& options, std::ostream& err);

// Pins the process that measures to the CPU asked for, if any; the command that waits for its
// measuring processes is left where it is, so that its looks at them every few milliseconds
// take nothing from the CPU they are timed on. Throws UsageError where the CPU cannot be used.
void pinForMeasuring(const std::optional<int>& cpu);

// A progress bar on the terminal while the runs go on, if one is to be shown.
class ProgressDisplay {
public:
    // A measuring process's bar names it before each task ("process 2/5: cairo at 100").
    ProgressDisplay(bool show, std::ostream& err, std::string taskPrefix = {});
    Progress progress();
    // Clears the bar before the results are written.
    void done() { bar_.reset(); }

private:
    std::optional<ProgressBar> bar_;
    std::string taskPrefix_;
};

}  // namespace zembrat
