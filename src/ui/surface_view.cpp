#include "ui/surface_view.h"

#include <QList>
#include <QPainter>

namespace zembrat {

namespace {

QList<QRgb> qtColoursOf(const ColourTable& colours) {
    QList<QRgb> qtColours;
    qtColours.reserve(static_cast<qsizetype>(colours.size()));
    for (const ColourEntry& entry : colours) {
        qtColours.push_back(qRgb(entry.red, entry.green, entry.blue));
    }
    return qtColours;
}

}  // namespace

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent) {
    // Drawing through the canvas marks the view for repainting once control returns to the
    // event loop; pixels written straight into rows need an explicit repaint.
    surface_.canvas().addChangeListener([this] { update(); });
}

QImage SurfaceView::image() const {
    QImage image(surface_.pixels().data(), surface_.width(), surface_.height(),
                 surface_.bytesPerRow(), QImage::Format_Indexed8);
    image.setColorTable(qtColoursOf(surface_.colourTable()));
    return image;
}

void SurfaceView::paintEvent(QPaintEvent* /*event*/) {
    if (surface_.pixels().empty()) {
        return;
    }
    QPainter(this).drawImage(0, 0, image());
}

}  // namespace zembrat
