#include "surface/drawing_surface.h"

#include <algorithm>

namespace zembrat {

namespace {

int paddedToWords(int width) {
    return (width + 3) / 4 * 4;
}

}  // namespace

void DrawingSurface::setUp(int width, int height) {
    setUp(width, height, 0);
}

void DrawingSurface::setUp(int width, int height, int bytesPerRow) {
    resize(width, height, bytesPerRow);
    loadColourTable(buildColourTable());
    // Listeners show the surface again, now in its own colours.
    canvas_.changed();
}

void DrawingSurface::resize(int width, int height, int bytesPerRow) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    bytesPerRow_ = std::max(paddedToWords(width_), bytesPerRow);
    pixels_.assign(static_cast<std::size_t>(bytesPerRow_) * height_, kBackgroundIndex);
    canvas_.attach(pixels_.data(), width_, height_, bytesPerRow_);
}

void DrawingSurface::loadColourTable(const ColourTable& colours) {
    if (pixels_.empty()) {
        throw EWin32Error();
    }
    colours_ = colours;
    canvas_.coloursChanged();
}

// Out of line on purpose: the line methods must pay for every row fetch they make.
std::uint8_t* DrawingSurface::row(int y) {
    if (y < 0 || y >= height_) {
        throw EInvalidGraphicOperation("Scan line index out of range");
    }
    ++rowFetchCount_;
    return pixels_.data() + static_cast<std::size_t>(y) * bytesPerRow_;
}

void PutPixel(DrawingSurface& surface, std::int32_t x, std::int32_t y, std::uint8_t index) {
    surface.row(y)[x] = index;
}

}  // namespace zembrat
