/*
 * Draws progress as one terminal line that is cleared and rewritten at each update. show() has
 * line() lay out the text for the width given at construction, and the destructor clears what is
 * left of it.
 */
#include "cli/progress_bar.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cmath>

#include "document/text_table.h"

namespace zembrat {

namespace {

constexpr int kFullBar = 24;
constexpr int kShortestBar = 8;
constexpr int kDefaultColumns = 80;
constexpr const char* kClearLine = "\r\033[K";

// The clamp keeps filled within 0 and width; a negative count would turn into a huge string
// length. Half done at width 24 gives 12 '#' and 12 '.'.
std::string bar(double done, int width) {
    const int filled = static_cast<int>(std::lround(std::clamp(done, 0.0, 1.0) * width));
    return '[' + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
}

}  // namespace

ProgressBar::~ProgressBar() {
    if (shown_) {
        terminal_ << kClearLine << std::flush;
    }
}

void ProgressBar::show(const ProgressState& state) {
    terminal_ << kClearLine << line(state, columns_) << std::flush;
    shown_ = true;
}

std::string ProgressBar::line(const ProgressState& state, int columns) {
    // Rounds are numbered through the warm-up: with 2 warm-up rounds of 12 planned, round 5 shows
    // as "round 3 of 10".
    const bool warmup = state.round <= state.warmup;
    const std::string round =
        std::string(warmup ? "warm-up " : "round ") +
        std::to_string(warmup ? state.round : state.round - state.warmup) + " of " +
        std::to_string(warmup ? state.warmup : state.plannedRounds - state.warmup);
    const std::string left = "about " + fixed(std::max(0.0, state.secondsLeft), 1) + " s left";
    const std::string words = round + ", " + state.task + ", " + left;
    const auto room = static_cast<std::size_t>(std::max(0, columns - 1));
    // The bar shrinks first, then goes, then the words are cut.
    const int barWidth =
        std::min(kFullBar, static_cast<int>(room) - static_cast<int>(words.size()) - 3);
    // The 3 taken off above is for bar()'s brackets and space: 80 columns leave room for 79, so 60
    // characters of words get a bar of 16.
    std::string text = (barWidth >= kShortestBar ? bar(state.fractionDone, barWidth) : "") + words;
    if (text.size() > room) {
        text.resize(room);
    }
    return text;
}

int terminalColumns(int descriptor) {
    winsize size{};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

}  // namespace zembrat
