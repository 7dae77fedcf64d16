#include "ui/surface_view.h"

#include <QPainter>

#include "ui/surface_image.h"

namespace zembrat {

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent) {
    // Drawing through the canvas marks the view for repainting once control returns to the
    // event loop; pixels written straight into rows need an explicit repaint.
    surface_.canvas().addChangeListener([this] { update(); });
}

void SurfaceView::paintEvent(QPaintEvent* /*event*/) {
    if (surface_.pixels().empty()) {
        return;
    }
    QPainter(this).drawImage(0, 0, imageOf(surface_));
}

}  // namespace zembrat
