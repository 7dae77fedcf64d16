/*
 * Draws single lines with each method and compares the surface with the rows expected, column by
 * column. The expected rows show how the methods differ: in ties between two rows, in drawing the
 * end point, in row fetches, and in what they do with a segment that runs backwards. The segments
 * come from runPlan(), so a change to the plan also changes what is tested here.
 */
#include "bench/line_methods.h"

#include <gtest/gtest.h>

#include <vector>

#include "bench/benchmark.h"
#include "surface/surface_fixture.h"

namespace zembrat {
namespace {

using LineMethodsTest = testing::SurfaceTest;

struct OwnMethodCase {
    const char* name;
    Method method;
    bool shortLines;
    std::uint8_t colour;
    std::vector<int> rowChangeColumns;  // the columns at which the row advances by one
    std::int64_t rowFetches;            // per repetition
};

const OwnMethodCase kOwnMethodCases[] = {
    {"digital long",
     Method::Digital,
     false,
     kDigitalColour,
     {71, 111, 151, 191, 231, 271, 311, 351, 391, 431},
     12},
    {"digital short", Method::Digital, true, kDigitalColour, {56}, 3},
    // Every exact halfway row goes to the larger y, one column before the digital method.
    {"real long",
     Method::Real,
     false,
     kRealColour,
     {70, 110, 150, 190, 230, 270, 310, 350, 390, 430},
     401},
    {"real short", Method::Real, true, kRealColour, {55}, 11},
};

TEST_F(LineMethodsTest, OwnMethodsPickTheirRowsColumnByColumn) {
    for (const OwnMethodCase& c : kOwnMethodCases) {
        SCOPED_TRACE(c.name);
        clear();
        const TestSegment segment = runPlan(c.method, c.shortLines).segment;
        // The count keeps running across draws, so only the difference around this one draw
        // belongs to the case.
        const std::int64_t fetchesBefore = surface.rowFetchCount();
        lineMethod(c.method)(surface, segment);
        EXPECT_EQ(surface.rowFetchCount() - fetchesBefore, c.rowFetches);

        int row = segment.y1;
        auto nextChange = c.rowChangeColumns.begin();
        for (int x = segment.x1; x <= segment.x2; ++x) {
            if (nextChange != c.rowChangeColumns.end() && *nextChange == x) {
                ++row;
                ++nextChange;
            }
            // Comparing the whole list also catches a second pixel of the colour in the same
            // column.
            EXPECT_EQ(rowsHolding(x, c.colour), std::vector<int>{row}) << "column " << x;
        }
        EXPECT_EQ(row, segment.y2) << "the end point is drawn";
        // Each column has been seen to hold one pixel, so an equal total means nothing was drawn
        // to the left or right of the segment.
        EXPECT_EQ(drawnPixels(), segment.x2 - segment.x1 + 1);
    }
}

// With x2 below x1 the digital method still writes its start pixel and then stops, where the real
// method writes nothing.
TEST_F(LineMethodsTest, DigitalLineDrawnBackwardsWritesOnlyItsFirstPixel) {
    drawDigitalLine(surface, {60, 20, 50, 20});
    EXPECT_EQ(pixel(60, 20), kDigitalColour);
    EXPECT_EQ(drawnPixels(), 1);
}

TEST_F(LineMethodsTest, RealLineDrawnBackwardsDrawsNothing) {
    drawRealLine(surface, {60, 20, 50, 21});
    EXPECT_EQ(drawnPixels(), 0);
}

TEST_F(LineMethodsTest, TraditionalLineLeavesItsEndPointUndrawn) {
    constexpr std::uint8_t kDarkRed = 4;
    for (const bool shortLines : {false, true}) {
        clear();
        const TestSegment segment = runPlan(Method::Traditional, shortLines).segment;
        drawTraditionalLine(surface, segment);
        EXPECT_EQ(pixel(segment.x1, segment.y1), kDarkRed);
        EXPECT_EQ(pixel(segment.x2, segment.y2), testing::kWhiteIndex);
        EXPECT_EQ(rowsHolding(segment.x2 - 1, kDarkRed).size(), 1U);
        // One pixel fewer than the real and digital methods draw: 400 against 401 for a long line,
        // 10 against 11 for a short one.
        EXPECT_EQ(drawnPixels(), segment.x2 - segment.x1);
    }
}

// Holds pixelsPerRepetition() to the pixels really drawn, including the end point that the
// traditional method leaves out.
TEST_F(LineMethodsTest, PixelsPerRepetitionMatchWhatEachMethodDraws) {
    for (const Method method : {Method::Traditional, Method::Real, Method::Digital}) {
        for (const bool shortLines : {false, true}) {
            clear();
            const TestSegment segment = runPlan(method, shortLines).segment;
            lineMethod(method)(surface, segment);
            EXPECT_EQ(drawnPixels(), pixelsPerRepetition(method, segment));
        }
    }
}

}  // namespace
}  // namespace zembrat
