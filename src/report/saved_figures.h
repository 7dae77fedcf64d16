#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zembrat {

// A saved row's figures as a file gives them: a run report's row, or a timed sweep's point.
// compare decides from the process medians where there are several and from the samples where
// there is one process, so a row whose fields disagree would be judged by whichever it read:
// every figure must follow from the samples before any verdict is taken.
struct SavedFigures {
    // Every measured round, process after process; none where the document keeps none (sweeps
    // written before their points kept their rounds).
    std::optional<std::vector<double>> samples;
    std::vector<double> processMedians;  // may be empty where one process measured the row
    double median;                       // as the document states it
};

// Why the figures do not hold together, in the document's own keys (suffix "ms", "ns" or
// "ref": "process_medians_ms[1] is not the median of that process's samples_ms"); none where
// they do. roundsByProcess is the document's, none where it does not say. With samples, every
// process median must be the median of its process's rounds and the median that of all of
// them, to a rounding; without, each process must have its median and the stated median lie
// between the least and the greatest of them, where a pooled median always lies.
std::optional<std::string> disagreement(
    const SavedFigures& figures, const std::optional<std::vector<std::size_t>>& roundsByProcess,
    const std::string& suffix);

}  // namespace zembrat
