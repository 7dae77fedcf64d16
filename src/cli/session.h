#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/output_file.h"
#include "cli/progress_bar.h"
#include "measure/context.h"
#include "measure/rounds.h"

namespace zembrat {

// What the measuring commands share: the machine set up for the runs, the progress shown while
// they go on, and the results delivered.

// Pins the process where asked, records the machine as the runs find it and warns of what
// makes timings noisy. Throws UsageError for a CPU that cannot be used.
Context settleMachine(const std::optional<int>& cpu, std::ostream& err);

// An output file opened before any run, so that a bad path fails at once; none if not asked.
std::optional<OutputFile> openIfAsked(const std::optional<std::string>& path,
                                      const std::string& option);

// Writes the text and flushes it. Throws WriteError.
void writeOut(const std::string& text, std::ostream& out);

// The results go to the --output file when there is one, else to standard output.
void deliver(const std::string& text, std::optional<OutputFile>& file, std::ostream& out);

// A progress bar on the terminal while the runs go on, if one was asked for.
class ProgressDisplay {
public:
    ProgressDisplay(bool show, std::ostream& err);
    Progress progress();
    // Clears the bar before the results are written.
    void done() { bar_.reset(); }

private:
    std::optional<ProgressBar> bar_;
};

}  // namespace zembrat
