#include "ui/surface_view.h"

#include <QPainter>

#include "surface/qt/surface_image.h"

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
    // The surface has a pixel for every device pixel: drawn at the device pixel ratio, Qt
    // copies it one to one instead of stretching it.
    QImage image = imageOf(surface_);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter(this).drawImage(0, 0, image);
}

}  // namespace zembrat
