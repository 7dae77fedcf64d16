// Where the run-slice line's runs start, against the closed form it keeps incrementally: run k
// starts at ceil((2 k major - major + 1) / (2 minor)). One division sets up the whole chain, so
// an error in deriving the first start or in the borrow shows on some small slope.
#include <gtest/gtest.h>

#include <cstdint>

#include "primitives/run_slice.h"

namespace zembrat {
namespace {

template <typename Integer>
Integer closedFormStart(Integer k, Integer major, Integer minor) {
    const Integer numerator = 2 * k * major - major + 1;
    const Integer denominator = 2 * minor;
    return numerator / denominator + (numerator % denominator != 0 ? 1 : 0);
}

template <typename Integer>
void expectStartsOf(Integer major, Integer minor) {
    RunStarts<Integer> starts(major, minor);
    for (Integer k = 1; k <= minor; ++k) {
        ASSERT_EQ(starts.next(), closedFormStart(k, major, minor))
            << "run " << k << " of major " << major << ", minor " << minor;
    }
}

TEST(RunStarts, FollowTheClosedFormForEverySmallSlope) {
    for (int major = 0; major <= 300; ++major) {
        for (int minor = 1; minor <= major; ++minor) {
            expectStartsOf(major, minor);
        }
    }
}

TEST(RunStarts, FollowTheClosedFormWhereOnlySixtyFourBitsHoldTheTerms) {
    // The extents of a segment between int coordinates, with few runs, so that the closed
    // form itself stays inside 64 bits.
    for (const auto& [major, minor] : {std::pair<std::int64_t, std::int64_t>{4'294'967'295, 7},
                                       {4'294'967'294, 1'000},
                                       {3'000'000'001, 999},
                                       {2'147'483'648, 2}}) {
        expectStartsOf(major, minor);
    }
}

}  // namespace
}  // namespace zembrat
