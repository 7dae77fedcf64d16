#include "lab/faster_above.h"

#include <cmath>

#include "lab/sweep.h"
#include "support/unreachable.h"

namespace zembrat {

std::string FasterAbove::text() const {
    switch (kind) {
        case Kind::Always:
            return "always";
        case Kind::Never:
            return "never";
        case Kind::Length:
            return std::to_string(length);
    }
    unreachable();
}

FasterAbove fasterAbove(const CostFit& contender, const CostFit& other) {
    if (contender.perPixelNs >= other.perPixelNs) {
        // No faster as lines grow: it wins nowhere above a length, or everywhere if it wins
        // at the start and the lines never meet.
        const bool parallelAndAhead =
            contender.perPixelNs == other.perPixelNs && contender.fixedNs < other.fixedNs;
        return {parallelAndAhead ? FasterAbove::Kind::Always : FasterAbove::Kind::Never};
    }
    const double crossing =
        (contender.fixedNs - other.fixedNs) / (other.perPixelNs - contender.perPixelNs);
    if (crossing < pixelsOfLength(0)) {
        return {FasterAbove::Kind::Always};
    }
    // The crossing is in pixels; the length with that many pixels is one less.
    return {FasterAbove::Kind::Length, static_cast<int>(std::floor(crossing - pixelsOfLength(0)))};
}

}  // namespace zembrat
