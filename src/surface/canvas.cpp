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

// The buffer and the clipping base renderer over the surface's bytes, kept while attached.
struct Canvas::Renderer {
    agg::rendering_buffer buffer;
    PixelFormat pixels{buffer};
    BaseRenderer base{pixels};
};

Canvas::Canvas(const ColourTable& colours)
    : renderer_(std::make_unique<Renderer>()), colours_(colours) {}

Canvas::~Canvas() = default;

void Canvas::attach(std::uint8_t* pixels, int width, int height, int bytesPerRow) {
    renderer_->buffer.attach(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             bytesPerRow);
    renderer_->base.reset_clipping(true);
}

std::uint8_t Canvas::penIndex() {
    if (!penIndex_) {
        penIndex_ = nearestColourIndex(colours_, penColour_);
    }
    return *penIndex_;
}

void Canvas::lineTo(int x, int y) {
    // Made afresh for each line (a few stores) so that the pen's colour is a local: held in a
    // long-lived renderer, the colour could alias the bytes being drawn, every pixel re-tested
    // its opacity, and long lines took a third longer than AGG called directly.
    PrimitiveRenderer primitives(renderer_->base);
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
