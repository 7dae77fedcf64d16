#pragma once

#include <string>

#include "measure/fit.h"

namespace zembrat {

// Where one primitive gets faster than another as lines grow: from a length on, always, or
// never.
struct FasterAbove {
    enum class Kind { Length, Always, Never };
    Kind kind;
    int length = 0;  // with Kind::Length: faster for every segment longer than this

    std::string text() const;
};

// For the sweep's segments, whose pixels pixelsOfLength gives.
FasterAbove fasterAbove(const CostFit& contender, const CostFit& other);

}  // namespace zembrat
