#pragma once

#include <ostream>

#include "measure/rounds.h"

namespace zembrat {

// A one-line progress bar on a terminal: the row being run, the round and the time left.
class ProgressBar {
public:
    explicit ProgressBar(std::ostream& terminal) : terminal_(terminal) {}
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void show(const ProgressState& state);

private:
    std::ostream& terminal_;
    bool shown_ = false;
};

}  // namespace zembrat
