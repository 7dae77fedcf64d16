#include "cli/nearest_name.h"

#include <algorithm>
#include <numeric>

namespace zembrat {

namespace {

// Optimal string alignment distance: Levenshtein's edits, and a swap of two neighbours as one.
std::size_t editsBetween(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    std::iota(d[0].begin(), d[0].end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> nearestName(const std::string& given,
                                       const std::vector<std::string>& names) {
    // A slip: one edit in a short word, up to a third of the letters in a longer one.
    const std::size_t nearEnough = std::max<std::size_t>(1, given.size() / 3);
    std::optional<std::string> nearest;
    std::size_t fewest = nearEnough + 1;
    bool tied = false;
    for (const std::string& name : names) {
        const std::size_t edits = editsBetween(given, name);
        if (edits < fewest) {
            nearest = name;
            fewest = edits;
            tied = false;
        } else if (edits == fewest && name != nearest) {
            tied = true;
        }
    }
    return tied || fewest == 0 ? std::nullopt : nearest;
}

std::string didYouMean(const std::string& given, const std::vector<std::string>& names) {
    const std::optional<std::string> nearest = nearestName(given, names);
    return nearest ? " (did you mean " + *nearest + "?)" : "";
}

}  // namespace zembrat
