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

int subpixel(int coordinate) {
    return coordinate * agg::line_bresenham_interpolator::subpixel_scale;
}

}  // namespace

std::uint8_t Canvas::penIndex() {
    if (!penIndex_) {
        penIndex_ = nearestColourIndex(colours_, penColour_);
    }
    return *penIndex_;
}

// The renderer chain is a set of light views over the bytes, built for each line: as locals the
// compiler can tell that the pixel stores do not touch them, and keeps the clip box in
// registers.
void Canvas::lineTo(int x, int y) {
    agg::rendering_buffer buffer(pixels_, static_cast<unsigned>(width_),
                                 static_cast<unsigned>(height_), bytesPerRow_);
    PixelFormat pixels(buffer);
    BaseRenderer base(pixels);
    PrimitiveRenderer primitives(base);
    primitives.line_color(agg::gray8(penIndex()));
    primitives.line(subpixel(penX_), subpixel(penY_), subpixel(x), subpixel(y));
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
