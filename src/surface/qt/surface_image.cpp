/*
 * Wraps a surface's bytes in a QImage, converting the colour table to Qt's form.
 */
#include "surface/qt/surface_image.h"

#include <QList>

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

QImage imageOf(const DrawingSurface& surface) {
    // The const pointer makes Qt copy the bytes before it changes the image, so painting on it
    // leaves the surface alone.
    QImage image(surface.pixels().data(), surface.width(), surface.height(), surface.bytesPerRow(),
                 QImage::Format_Indexed8);
    image.setColorTable(qtColoursOf(surface.colourTable()));
    return image;
}

}  // namespace zembrat
