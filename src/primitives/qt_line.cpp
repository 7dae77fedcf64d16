// Qt's QPainter on a 32-bit QImage, aliased and antialiased, one painter open for the image's
// life as a widget's paint code would hold it. A one-pixel line is Qt's cosmetic pen; a wide
// one a pen of that width.
#include <QImage>
#include <QPainter>
#include <array>
#include <vector>

#include "primitives/library_module.h"
#include "support/page_aligned.h"

namespace zembrat {

namespace {

class QtPrimitive : public LinePrimitive {
public:
    QtPrimitive(bool antialiased, const RowPitch& pitch)
        : pixels_(static_cast<std::size_t>(pitch.bytesFor(4)) * kHeight),
          image_(pixels_.data(), kWidth, kHeight, pitch.bytesFor(4), QImage::Format_RGB32),
          painter_(&image_) {
        painter_.setPen(QPen(Qt::black, 0));  // cosmetic: one pixel wide
        painter_.setRenderHint(QPainter::Antialiasing, antialiased);
        clear();
    }

    // Qt's coordinates are pixel corners, aliased or not, so the line runs between pixel
    // centres at +0.5, as Qt's coordinate system documentation and cairo's address them.
    void draw(const Segment& s, const Stroke& stroke) override {
        use(stroke);
        painter_.drawLine(centreOf(s.x1, s.y1), centreOf(s.x2, s.y2));
    }

    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        use(stroke);
        pathVertices(path, vertices_, [](int x, int y) { return centreOf(x, y); });
        painter_.drawPolyline(vertices_.data(), static_cast<int>(vertices_.size()));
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

    std::optional<int> pitchBytes() const override {
        return static_cast<int>(image_.bytesPerLine());
    }

private:
    static QPointF centreOf(int x, int y) { return {x + kCentre, y + kCentre}; }

    // Set when it changes, as a program sets its pen before the lines it draws with it.
    void use(const Stroke& stroke) {
        if (stroke == stroke_) {
            return;
        }
        stroke_ = stroke;
        constexpr std::array<Qt::PenCapStyle, 3> kCaps{Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
        // Width 0 is the cosmetic pen, one pixel whatever the transformation.
        QPen pen(Qt::black, stroke.isWide() ? stroke.width : 0);
        pen.setCapStyle(kCaps[static_cast<std::size_t>(stroke.cap)]);
        if (stroke.join) {
            constexpr std::array<Qt::PenJoinStyle, 3> kJoins{Qt::MiterJoin, Qt::RoundJoin,
                                                             Qt::BevelJoin};
            pen.setJoinStyle(kJoins[static_cast<std::size_t>(*stroke.join)]);
        }
        if (!stroke.dashes.empty()) {
            // In units of the pen's width, one for the cosmetic pen.
            pen.setDashPattern(QList<qreal>(stroke.dashes.begin(), stroke.dashes.end()));
        }
        painter_.setPen(pen);
    }

    PageAlignedVector<uchar> pixels_;  // the image's, rows laid out as the sweep asks
    QImage image_;
    QPainter painter_;
    Stroke stroke_;
    std::vector<QPointF> vertices_;
    static constexpr double kCentre = 0.5;
};

}  // namespace

std::vector<PrimitiveEntry> qtEntries() {
    const std::string version = std::string("Qt ") + qVersion();
    // QPen strokes any width, with flat, square and round caps and dash patterns; Qt clips.
    const auto capabilities = [](bool antialiased) {
        Capabilities can = strokerCapabilities(antialiased);
        can.pixelBytes = 4;
        return can;
    };
    return {{{"qt", PrimitiveKind::Library, version, capabilities(false)},
             [](const RowPitch& pitch) { return std::make_unique<QtPrimitive>(false, pitch); }},
            {{"qt-aa", PrimitiveKind::Library, version, capabilities(true)},
             [](const RowPitch& pitch) { return std::make_unique<QtPrimitive>(true, pitch); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::qtEntries);
