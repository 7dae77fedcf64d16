#include "ui/surface_view.h"

#include <QPainter>
#include <algorithm>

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
    // copies it one to one instead of stretching it. Where it has more (a screen scaled below
    // one), it is shrunk to the image's size.
    QImage image = imageOf(surface_);
    image.setDevicePixelRatio(
        std::max(devicePixelRatioF(), double(surface_.width()) / std::max(1, width())));
    QPainter(this).drawImage(0, 0, image);
}

}  // namespace zembrat
