/*
 * Draws lines on a canvas and reads the surface's pixels back to see which ones changed. The
 * fixture supplies a white 513 by 233 surface, so a pixel counts as drawn once its index is no
 * longer 255. Most checks pair one exact pixel or row with a total count, so that a stray pixel
 * elsewhere also fails. The expected rows of sloping lines come from integer arithmetic,
 * independent of the canvas's own method.
 */
#include "surface/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "surface/surface_fixture.h"

namespace zembrat {
namespace {

constexpr std::uint8_t kDarkRed = 4;  // nearest to RGB (179, 0, 0)
using CanvasTest = testing::SurfaceTest;

TEST_F(CanvasTest, LineIncludesItsStartAndStopsShortOfItsEnd) {
    Canvas& canvas = surface.canvas();
    canvas.setPenColour({179, 0, 0});
    canvas.moveTo(50, 50);
    canvas.lineTo(450, 60);

    EXPECT_EQ(pixel(50, 50), kDarkRed);
    EXPECT_EQ(pixel(450, 60), testing::kWhiteIndex);
    for (int x = 50; x < 450; ++x) {
        EXPECT_EQ(rowsHolding(x, kDarkRed).size(), 1U) << "column " << x;
    }
    // One pixel in each of columns 50 to 449; the total also rules out pixels of other colours.
    EXPECT_EQ(drawnPixels(), 400);
}

// The rows nearest to the ideal line through the two pixel centres at column x: one row, or
// both neighbours where the line passes exactly halfway between them.
std::vector<int> nearestRows(int x1, int y1, int x2, int y2, int x) {
    // Must be positive: the rounding below divides by it and assumes its sign. The segments tested
    // all run left to right.
    const int dx = x2 - x1;
    const int rise = (x - x1) * (y2 - y1);  // the ideal row is y1 + rise / dx
    // Division truncates towards zero, so a negative rise is rounded down by hand. For (10,
    // 40)-(40, 30) at x = 11, rise is -10 and dx is 30: -((10 + 29) / 30) is -1, so below is 39.
    // The excess doubled is then 40, more than 30, and row 40 is nearest.
    const int below = y1 + (rise >= 0 ? rise / dx : -((-rise + dx - 1) / dx));
    const int twiceExcess = 2 * (rise - (below - y1) * dx);
    // Doubling the excess keeps the halfway test exact in integers. For (10, 10)-(30, 20) at x =
    // 11, rise is 10 and twice the excess is 20, equal to dx, so rows 10 and 11 both pass.
    if (twiceExcess == dx) {
        return {below, below + 1};
    }
    return {twiceExcess < dx ? below : below + 1};
}

TEST_F(CanvasTest, GentleLinesTakeTheNearestRowInEveryColumn) {
    struct Segment {
        int x1, y1, x2, y2;
    };
    const Segment segments[] = {
        {50, 50, 450, 60},  // the long traditional segment
        {50, 75, 60, 76},   // the short one
        {10, 10, 30, 20},   // a tie in every other column
        {10, 40, 40, 30},   // rising to the right
        {5, 200, 105, 201},
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")");
        // Without this, the pixels of earlier segments would spoil the row and total counts.
        clear();
        surface.canvas().setPenColour({179, 0, 0});
        surface.canvas().moveTo(s.x1, s.y1);
        surface.canvas().lineTo(s.x2, s.y2);
        for (int x = s.x1; x < s.x2; ++x) {
            const std::vector<int> drawn = rowsHolding(x, kDarkRed);
            // Stops the test here if the column is empty, since front() below needs an element.
            ASSERT_EQ(drawn.size(), 1U) << "column " << x;
            const std::vector<int> nearest = nearestRows(s.x1, s.y1, s.x2, s.y2, x);
            EXPECT_NE(std::find(nearest.begin(), nearest.end(), drawn.front()), nearest.end())
                << "column " << x << " drew row " << drawn.front();
        }
        EXPECT_EQ(pixel(s.x2, s.y2), testing::kWhiteIndex) << "the end point is left out";
        EXPECT_EQ(drawnPixels(), s.x2 - s.x1);
    }
}

TEST_F(CanvasTest, LineToMovesTheCurrentPosition) {
    Canvas& canvas = surface.canvas();
    canvas.moveTo(10, 10);
    canvas.lineTo(20, 10);
    canvas.lineTo(20, 20);
    // No pen colour is set in this test, and the line comes out as index 0, which is black.
    EXPECT_EQ(pixel(19, 10), 0);
    // The first line leaves this corner out as its end; the second draws it as its start. That
    // gives 10 + 10 pixels with none missing or doubled.
    EXPECT_EQ(pixel(20, 10), 0);
    EXPECT_EQ(pixel(20, 19), 0);
    EXPECT_EQ(drawnPixels(), 20);
}

TEST_F(CanvasTest, LinesAreClippedToTheSurface) {
    Canvas& canvas = surface.canvas();
    canvas.moveTo(-100, -100);
    canvas.lineTo(1000, 1000);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(232, 232), 0);
    // The diagonal has x equal to y, so the height of 233 ends it at (232, 232), well before the
    // right edge.
    EXPECT_EQ(drawnPixels(), 233);
}

TEST_F(CanvasTest, PenIsMatchedAgainstTheColoursLoadedLater) {
    DrawingSurface fresh;
    // The colour is set before setUp has loaded a colour table, so an index chosen at this point
    // could not be the right one.
    fresh.canvas().setPenColour({179, 0, 0});
    fresh.setUp(100, 100);
    fresh.canvas().moveTo(0, 0);
    fresh.canvas().lineTo(10, 0);
    EXPECT_EQ(fresh.row(0)[0], kDarkRed);
}

TEST_F(CanvasTest, ListenersAreToldAfterEachLine) {
    Canvas& canvas = surface.canvas();
    int changes = 0;
    canvas.addChangeListener([&] {
        ++changes;
        // Reading the pixel inside the listener shows that the line is already in memory when the
        // call comes.
        EXPECT_EQ(pixel(10, 10), 0) << "told before drawing";
    });
    canvas.moveTo(10, 10);
    EXPECT_EQ(changes, 0);
    canvas.lineTo(20, 10);
    canvas.lineTo(30, 10);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace zembrat
