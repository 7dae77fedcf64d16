// Qt's QPainter on a 32-bit QImage, aliased and antialiased, one painter open for the image's
// life as a widget's paint code would hold it.
#include <QImage>
#include <QPainter>

#include "primitives/entry_files.h"

namespace zembrat {

namespace {

class QtPrimitive : public LinePrimitive {
public:
    explicit QtPrimitive(bool antialiased)
        : image_(kWidth, kHeight, QImage::Format_RGB32), painter_(&image_) {
        painter_.setPen(QPen(Qt::black, 0));  // cosmetic: one pixel wide
        painter_.setRenderHint(QPainter::Antialiasing, antialiased);
        clear();
    }

    // Qt's coordinates are pixel corners, aliased or not, so the line runs between pixel
    // centres at +0.5, as Qt's coordinate system documentation and cairo's address them.
    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        painter_.drawLine(QPointF(s.x1 + kCentre, s.y1 + kCentre),
                          QPointF(s.x2 + kCentre, s.y2 + kCentre));
    }

    void clear() override { painter_.fillRect(image_.rect(), Qt::white); }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                coverage.values.push_back(static_cast<std::uint8_t>(255 - qGray(row[x])));
            }
        }
        return coverage;
    }

private:
    QImage image_;
    QPainter painter_;
    static constexpr double kCentre = 0.5;
};

// QPen draws any width, with flat, square and round caps and dash patterns.
Capabilities qtCapabilities(bool antialiased) {
    return {.widestStroke = kAnyWidth,
            .dashes = true,
            .caps = {Cap::Butt, Cap::Square, Cap::Round},
            .antialiased = antialiased};
}

}  // namespace

std::vector<PrimitiveEntry> qtEntries() {
    const std::string version = std::string("Qt ") + qVersion();
    return {{{"qt", PrimitiveKind::Library, version, qtCapabilities(false)},
             [] { return std::make_unique<QtPrimitive>(false); }},
            {{"qt-aa", PrimitiveKind::Library, version, qtCapabilities(true)},
             [] { return std::make_unique<QtPrimitive>(true); }}};
}

}  // namespace zembrat
