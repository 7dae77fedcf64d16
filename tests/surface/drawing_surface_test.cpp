/*
 * Checks how a drawing surface is set up, how its rows are reached and how it fails when it would
 * have no pixels. The fixture has already called setUp before each of its tests, so they start
 * from a white surface. The last test builds its own surfaces instead, because it needs to see the
 * state that a failed first setUp leaves behind.
 */
#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

#include "surface/surface_fixture.h"

namespace zembrat {
namespace {

using testing::kLaidOutHeight;
using testing::kLaidOutWidth;
using testing::kWhiteIndex;
using DrawingSurfaceTest = testing::SurfaceTest;

TEST_F(DrawingSurfaceTest, SetUpGivesAWhiteSurfaceOfTheRequestedSize) {
    EXPECT_EQ(surface.width(), kLaidOutWidth);
    EXPECT_EQ(surface.height(), kLaidOutHeight);
    // Rows are padded to a multiple of four bytes: 513 becomes 516.
    EXPECT_EQ(surface.bytesPerRow(), 516);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_EQ(surface.colourTable(), buildColourTable());
    EXPECT_EQ(surface.colourTable()[kWhiteIndex], (ColourEntry{255, 255, 255, 0}));
}

TEST_F(DrawingSurfaceTest, RowsOutsideTheSurfaceAreRefused) {
    // The row just above the surface, the first one below it, and one far beyond.
    for (const int y : {-1, kLaidOutHeight, kLaidOutHeight + 1000}) {
        try {
            surface.row(y);
            ADD_FAILURE() << "row " << y << " was fetched";
        } catch (const EInvalidGraphicOperation& error) {
            EXPECT_STREQ(error.what(), "Scan line index out of range");
        }
    }
    EXPECT_NO_THROW(surface.row(0));
    EXPECT_NO_THROW(surface.row(kLaidOutHeight - 1));
}

TEST_F(DrawingSurfaceTest, RowsDoNotOverlap) {
    // The last pixel of row 1 lies closest to row 2, so a row length that is too short would show
    // up here.
    surface.row(1)[kLaidOutWidth - 1] = 7;
    EXPECT_EQ(surface.row(2)[0], kWhiteIndex);
    EXPECT_EQ(surface.row(1)[kLaidOutWidth - 1], 7);
}

TEST_F(DrawingSurfaceTest, PutPixelFetchesTheRowOnEveryCall) {
    const std::int64_t before = surface.rowFetchCount();
    PutPixel(surface, 10, 20, 5);
    PutPixel(surface, 11, 20, 6);
    // Compared before the pixel() checks, because those fetch rows as well. Two pixels in the same
    // row still cost two fetches.
    EXPECT_EQ(surface.rowFetchCount() - before, 2);
    EXPECT_EQ(pixel(10, 20), 5);
    EXPECT_EQ(pixel(11, 20), 6);
}

TEST_F(DrawingSurfaceTest, SetUpTellsTheCanvasListenersOnce) {
    int changes = 0;
    // Added after the fixture's own setUp, so the count covers just the call below. The listener
    // has to survive that call to be told.
    surface.canvas().addChangeListener([&changes] { ++changes; });
    surface.setUp(kLaidOutWidth, kLaidOutHeight);
    EXPECT_EQ(changes, 1);
}

TEST(DrawingSurfaceWithoutPixels, FailsToLoadTheColourTableAndStopsThere) {
    const struct {
        // One size of zero or less is enough to leave no pixels.
        int width;
        int height;
    } sizes[] = {{0, 233}, {513, 0}, {0, 0}, {-5, 10}};
    for (const auto& size : sizes) {
        // A new surface for each size, so that nothing carries over from the previous failure.
        DrawingSurface surface;
        int changes = 0;
        surface.canvas().addChangeListener([&changes] { ++changes; });
        try {
            surface.setUp(size.width, size.height);
            ADD_FAILURE() << size.width << " by " << size.height << " was set up";
        } catch (const EWin32Error& error) {
            EXPECT_STREQ(error.what(), "A Win32 API function failed");
        }
        // The table is still all zeros and no listener was told, so setUp gave up before either
        // step.
        EXPECT_EQ(surface.colourTable(), ColourTable{});
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(surface.pixels().empty());
    }
}

}  // namespace
}  // namespace zembrat
