#ifdef ZEMBRAT_HAVE_PLPLOT
#include <gtest/gtest.h>

#include "lab/sweep_pictures.h"

namespace zembrat {
namespace {

// An entry at one slope whose fit costs this much a pixel.
SweepResult atSlope(const std::string& name, const std::string& slope, double perPixel) {
    SweepResult result;
    result.info.name = name;
    result.family = slope;
    result.fit = FitSummary{
        {5, perPixel, 0}, Interval{4, 6}, Interval{0, perPixel + 0.1}, std::nullopt, std::nullopt};
    return result;
}

TEST(Pictures, SlopesChartLeavesOutACostOfNothingAFitCanFind) {
    // The digital method's steep fit found no cost a pixel; on a log scale that lies at minus
    // infinity, where the chart's axes would never end.
    SweepOutcome outcome;
    outcome.results = {atSlope("digital", "1/40", 0), atSlope("digital", "1/2", 0.4),
                       atSlope("qt", "1/40", 2.0), atSlope("qt", "8", 3.0)};
    EXPECT_TRUE(wholePng(familyChartPng(outcome, Meter{}, Workload::Slopes)));
}

TEST(Pictures, SlopesChartWithNothingToShowSaysSo) {
    SweepOutcome outcome;
    outcome.results = {atSlope("digital", "1/40", 0)};
    EXPECT_THROW(familyChartPng(outcome, Meter{}, Workload::Slopes), PictureError);
}

}  // namespace
}  // namespace zembrat
#endif
