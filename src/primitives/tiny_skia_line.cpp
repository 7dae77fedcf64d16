// tiny-skia, the Rust port of Skia's raster pipeline, on a 32-bit pixmap: its hairline (stroke
// width 0) aliased and antialiased, and its real strokes, with caps and dashes, for wide and
// dashed lines. Each line is a path of two points stroked on its own, as a program draws one
// line; a connected path is one path. The calls go through a small shim of our own, built by
// cargo against Debian's packaged crate, since tiny-skia has no C interface.
#include <array>
#include <cstdint>
#include <vector>

#include "primitives/errors.h"
#include "primitives/library_module.h"

extern "C" {
struct ZembratTinySkiaCanvas;
struct ZembratTinySkiaPoint {
    float x;
    float y;
};
ZembratTinySkiaCanvas* zembrat_tiny_skia_new(unsigned width, unsigned height);
void zembrat_tiny_skia_free(ZembratTinySkiaCanvas* canvas);
bool zembrat_tiny_skia_set_stroke(ZembratTinySkiaCanvas* canvas, float width, unsigned cap,
                                  unsigned join, const float* dashes, std::size_t dashCount,
                                  bool antialiased);
void zembrat_tiny_skia_stroke(ZembratTinySkiaCanvas* canvas, const ZembratTinySkiaPoint* points,
                              std::size_t pointCount);
void zembrat_tiny_skia_clear(ZembratTinySkiaCanvas* canvas);
const std::uint8_t* zembrat_tiny_skia_pixels(const ZembratTinySkiaCanvas* canvas);
}

namespace zembrat {

namespace {

class TinySkiaPrimitive : public LinePrimitive {
public:
    explicit TinySkiaPrimitive(bool antialiased)
        : canvas_(zembrat_tiny_skia_new(kWidth, kHeight)), antialiased_(antialiased) {
        if (canvas_ == nullptr) {
            throw PrimitiveSetUpError("tiny-skia", "no pixmap of the raster's size");
        }
        apply(stroke_);
        clear();
    }
    ~TinySkiaPrimitive() override { zembrat_tiny_skia_free(canvas_); }
    TinySkiaPrimitive(const TinySkiaPrimitive&) = delete;
    TinySkiaPrimitive& operator=(const TinySkiaPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& stroke) override {
        use(stroke);
        const std::array<ZembratTinySkiaPoint, 2> ends{pointAt(s.x1, s.y1), pointAt(s.x2, s.y2)};
        zembrat_tiny_skia_stroke(canvas_, ends.data(), ends.size());
    }

    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        use(stroke);
        pathVertices(path, vertices_, pointAt);
        zembrat_tiny_skia_stroke(canvas_, vertices_.data(), vertices_.size());
    }

    void clear() override { zembrat_tiny_skia_clear(canvas_); }

    Coverage coverage() const override {
        return coverageOfInkOnWhite(zembrat_tiny_skia_pixels(canvas_), kWidth * 4);
    }

    // A pixmap's rows are its own, one after another, as wide as the pixmap.
    std::optional<int> pitchBytes() const override { return kWidth * 4; }

private:
    static ZembratTinySkiaPoint pointAt(int x, int y) {
        return {static_cast<float>(x) + kCentre, static_cast<float>(y) + kCentre};
    }

    // Set when it changes, as a program keeps its stroke and paint for the lines it draws.
    void use(const Stroke& stroke) {
        if (stroke != stroke_) {
            apply(stroke);
        }
    }
    // The thin line is tiny-skia's hairline, width 0.
    void apply(const Stroke& stroke) {
        stroke_ = stroke;
        const std::vector<float> dashes(stroke.dashes.begin(), stroke.dashes.end());
        if (!zembrat_tiny_skia_set_stroke(canvas_,
                                          stroke.isWide() ? static_cast<float>(stroke.width) : 0.0F,
                                          static_cast<unsigned>(stroke.cap),
                                          static_cast<unsigned>(stroke.join.value_or(Join::Miter)),
                                          dashes.data(), dashes.size(), antialiased_)) {
            throw PrimitiveSetUpError("tiny-skia", "it takes no such dash pattern");
        }
    }

    static constexpr float kCentre = 0.5F;
    ZembratTinySkiaCanvas* canvas_;
    bool antialiased_;
    Stroke stroke_;
    std::vector<ZembratTinySkiaPoint> vertices_;
};

}  // namespace

std::vector<PrimitiveEntry> tinySkiaEntries() {
    const std::string version = "tiny-skia " ZEMBRAT_TINY_SKIA_VERSION;
    // Any width, the three caps, dash patterns; it clips to the pixmap.
    const auto capabilities = [](bool antialiased) {
        Capabilities can = strokerCapabilities(antialiased);
        can.pixelBytes = 4;
        can.ownRows = true;
        return can;
    };
    return {{{"tiny-skia", PrimitiveKind::Library, version, capabilities(false)},
             [](const RowPitch&) { return std::make_unique<TinySkiaPrimitive>(false); }},
            {{"tiny-skia-aa", PrimitiveKind::Library, version, capabilities(true)},
             [](const RowPitch&) { return std::make_unique<TinySkiaPrimitive>(true); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::tinySkiaEntries);
