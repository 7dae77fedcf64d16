#include "cli/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "measure/text_table.h"

namespace zembrat {

namespace {

constexpr int kBarWidth = 24;
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

ProgressBar::~ProgressBar() {
    if (shown_) {
        terminal_ << kClearLine << std::flush;
    }
}

void ProgressBar::show(const ProgressState& state) {
    const double done = std::clamp(state.fractionDone, 0.0, 1.0);
    const int filled = static_cast<int>(std::lround(done * kBarWidth));
    const bool warmup = state.round <= state.warmup;
    terminal_ << kClearLine << '[' << std::string(filled, '#')
              << std::string(kBarWidth - filled, '.') << "] " << (warmup ? "warm-up " : "round ")
              << (warmup ? state.round : state.round - state.warmup) << " of "
              << (warmup ? state.warmup : state.plannedRounds - state.warmup) << ", " << state.task
              << ", about " << fixed(std::max(0.0, state.secondsLeft), 1) << " s left"
              << std::flush;
    shown_ = true;
}

}  // namespace zembrat
