#pragma once

#include <ostream>
#include <string>

#include "measure/rounds.h"

namespace zembrat {

// A one-line progress bar on a terminal: the task being run, the round and the time left. The
// line never reaches the terminal's last column, where it would wrap and leave a stale copy in
// the scrollback at every update.
class ProgressBar {
public:
    ProgressBar(std::ostream& terminal, int columns) : terminal_(terminal), columns_(columns) {}
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void show(const ProgressState& state);

    // The line shown for this state on a terminal this wide.
    static std::string line(const ProgressState& state, int columns);

private:
    std::ostream& terminal_;
    int columns_;
    bool shown_ = false;
};

// The width of the terminal behind this descriptor; 80 where it does not say.
int terminalColumns(int descriptor);

}  // namespace zembrat
