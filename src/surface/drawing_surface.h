#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/page_aligned.h"
#include "surface/canvas.h"
#include "surface/colour_table.h"
#include "surface/errors.h"

namespace zembrat {

// The index a set-up surface holds everywhere: the colour table's first white.
inline constexpr std::uint8_t kBackgroundIndex = 255;

// An 8-bit indexed raster: one palette index a pixel, rows padded to whole 32-bit words.
class DrawingSurface {
public:
    DrawingSurface() = default;
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Makes the surface width by height pixels, all kBackgroundIndex, and loads the colour table.
    // Throws EWin32Error, leaving the colours as they were, when there is no pixel memory to
    // load them into (a width or height that is not positive).
    void setUp(int width, int height);
    // The same with rows bytesPerRow apart, where that is more than the padded width: a
    // layout of the caller's, as another program's raster would have.
    void setUp(int width, int height, int bytesPerRow);

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerRow() const { return bytesPerRow_; }

    // The first byte of row y. Throws EInvalidGraphicOperation for a row outside the surface.
    std::uint8_t* row(int y);
    // How many rows have been fetched so far: the price the line methods pay for row access.
    std::int64_t rowFetchCount() const { return rowFetchCount_; }

    // Every row, top to bottom, bytesPerRow() bytes each: for showing the surface.
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    const ColourTable& colourTable() const { return colours_; }
    Canvas& canvas() { return canvas_; }

private:
    void resize(int width, int height, int bytesPerRow);
    void loadColourTable(const ColourTable& colours);

    int width_ = 0;
    int height_ = 0;
    int bytesPerRow_ = 0;
    PageAlignedVector<std::uint8_t> pixels_;
    std::int64_t rowFetchCount_ = 0;
    ColourTable colours_{};
    Canvas canvas_{colours_};
};

// Stores the index at (x, y), fetching row y afresh on every call. x is not checked.
void PutPixel(DrawingSurface& surface, std::int32_t x, std::int32_t y, std::uint8_t index);

}  // namespace zembrat
