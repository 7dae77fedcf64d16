// Qt's QPainter on a 32-bit QImage, aliased and antialiased, one painter open for the image's
// life as a widget's paint code would hold it.
#include <QImage>
#include <QPainter>

#include "primitives/entries.h"

namespace zembrat {

namespace {

class QtPrimitive : public LinePrimitive {
public:
    explicit QtPrimitive(bool antialiased)
        : image_(kWidth, kHeight, QImage::Format_RGB32), painter_(&image_) {
        painter_.setPen(QPen(Qt::black, 0));  // cosmetic: one pixel wide
        painter_.setRenderHint(QPainter::Antialiasing, antialiased);
        centre_ = antialiased ? 0.5 : 0.0;
        clear();
    }

    // Aliased, whole pixels as Qt takes them; antialiased, Qt's coordinates are pixel corners,
    // so the line runs between pixel centres as cairo's does.
    void draw(const Segment& s) override {
        painter_.drawLine(QPointF(s.x1 + centre_, s.y1 + centre_),
                          QPointF(s.x2 + centre_, s.y2 + centre_));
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
    double centre_;
};

}  // namespace

std::vector<PrimitiveEntry> qtPrimitives() {
    const std::string version = std::string("Qt ") + qVersion();
    return {{{"qt", PrimitiveKind::Library, version, false},
             [] { return std::make_unique<QtPrimitive>(false); }},
            {{"qt-aa", PrimitiveKind::Library, version, true},
             [] { return std::make_unique<QtPrimitive>(true); }}};
}

}  // namespace zembrat
