/*
 * Draws lines through a surface's canvas and reads the result back as palette indices, one pixel
 * at a time or as a count of drawn pixels. A line starts at the current position, which moveTo
 * sets and lineTo carries on to its end. Change listeners are checked for both their number of
 * calls and their timing.
 */
#include "surface/canvas.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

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
    // The line spans 400 columns but 10 rows, so a gapless line has one pixel in each of columns
    // 50 to 449.
    for (int x = 50; x < 450; ++x) {
        EXPECT_EQ(rowsHolding(x, kDarkRed).size(), 1U) << "column " << x;
    }
    EXPECT_EQ(drawnPixels(), 400);
}

TEST_F(CanvasTest, LineToMovesTheCurrentPosition) {
    Canvas& canvas = surface.canvas();
    canvas.moveTo(10, 10);
    canvas.lineTo(20, 10);
    canvas.lineTo(20, 20);
    EXPECT_EQ(pixel(19, 10), 0);
    EXPECT_EQ(pixel(20, 10), 0);
    EXPECT_EQ(pixel(20, 19), 0);
    // Ten pixels a segment: the corner (20, 10) comes from the second, as the first stops at (19,
    // 10).
    EXPECT_EQ(drawnPixels(), 20);
}

TEST_F(CanvasTest, LinesAreClippedToTheSurface) {
    Canvas& canvas = surface.canvas();
    canvas.moveTo(-100, -100);
    canvas.lineTo(1000, 1000);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(232, 232), 0);
    EXPECT_EQ(drawnPixels(), 233);
}

TEST_F(CanvasTest, PenIsMatchedAgainstTheColoursLoadedLater) {
    DrawingSurface fresh;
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
