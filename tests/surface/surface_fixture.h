#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "surface/drawing_surface.h"

namespace zembrat::testing {

inline constexpr int kLaidOutWidth = 513;
inline constexpr int kLaidOutHeight = 233;
inline constexpr std::uint8_t kWhiteIndex = 255;

// A surface set up at the window's designed size.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }

    // A fresh set-up leaves every pixel white again.
    void clear() { surface.setUp(kLaidOutWidth, kLaidOutHeight); }

    std::uint8_t pixel(int x, int y) { return surface.row(y)[x]; }

    // The rows in which column x holds the index, top to bottom.
    std::vector<int> rowsHolding(int x, std::uint8_t index) {
        std::vector<int> rows;
        for (int y = 0; y < surface.height(); ++y) {
            if (pixel(x, y) == index) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    // Pixels that are no longer the background.
    int drawnPixels() {
        int count = 0;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                count += pixel(x, y) != kWhiteIndex;
            }
        }
        return count;
    }

    DrawingSurface surface;
};

}  // namespace zembrat::testing
