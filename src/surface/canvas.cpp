#include "surface/canvas.h"

#include <agg_pixfmt_gray.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>

namespace zembrat {

namespace {

// Gray values are the palette indices themselves: with full opacity the pixel format copies
// the value into the byte without blending.
using PixelFormat = agg::pixfmt_gray8;
using BaseRenderer = agg::renderer_base<PixelFormat>;
using PrimitiveRenderer = agg::renderer_primitives<BaseRenderer>;

// AGG's whole subpixel values lie on pixel corners; a pixel's centre is half a pixel in.
int subpixelCentre(int coordinate) {
    constexpr int kScale = agg::line_bresenham_interpolator::subpixel_scale;
    return coordinate * kScale + kScale / 2;
}

}  // namespace

Canvas::Canvas(const ColourTable& colours) : colours_(colours) {}

void Canvas::attach(std::uint8_t* pixels, int width, int height, int bytesPerRow) {
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    bytesPerRow_ = bytesPerRow;
}

void Canvas::setPenColour(Rgb colour) {
    if (colour != penColour_) {
        penColour_ = colour;
        penIndex_.reset();
    }
}

void Canvas::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

std::uint8_t Canvas::penIndex() {
    if (!penIndex_) {
        penIndex_ = nearestColourIndex(colours_, penColour_);
    }
    return *penIndex_;
}

void Canvas::lineTo(int x, int y) {
    // The whole renderer chain is made afresh for each line, a few stores, so that the clip box
    // and the pen live in locals. Held in longer-lived objects they could alias the bytes being
    // drawn, and every pixel reloaded them: long lines took twice as long as AGG on its own.
    agg::rendering_buffer buffer(pixels_, static_cast<unsigned>(width_),
                                 static_cast<unsigned>(height_), bytesPerRow_);
    PixelFormat pixels(buffer);
    BaseRenderer base(pixels);
    PrimitiveRenderer primitives(base);
    primitives.line_color(agg::gray8(penIndex()));
    primitives.line(subpixelCentre(penX_), subpixelCentre(penY_), subpixelCentre(x),
                    subpixelCentre(y));
    moveTo(x, y);
    changed();
}

void Canvas::addChangeListener(ChangeListener listener) {
    listeners_.push_back(std::move(listener));
}

void Canvas::changed() const {
    for (const ChangeListener& listener : listeners_) {
        listener();
    }
}

}  // namespace zembrat
