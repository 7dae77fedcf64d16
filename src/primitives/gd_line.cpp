// GD's gdImageLine on a palette image: widened by gdImageSetThickness, dashed by a style of
// its colours; a path is gdImageOpenPolygon.
#include <gd.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "primitives/errors.h"
#include "primitives/library_module.h"

namespace zembrat {

namespace {

class GdPrimitive : public LinePrimitive {
public:
    GdPrimitive() : image_(gdImageCreate(kWidth, kHeight)) {
        if (image_ == nullptr) {
            throw PrimitiveSetUpError("GD", "no palette image");
        }
        white_ = gdImageColorAllocate(image_, 255, 255, 255);
        black_ = gdImageColorAllocate(image_, 0, 0, 0);
        ink_ = black_;
        clear();
    }
    ~GdPrimitive() override { gdImageDestroy(image_); }
    GdPrimitive(const GdPrimitive&) = delete;
    GdPrimitive& operator=(const GdPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& stroke) override {
        use(stroke);
        gdImageLine(image_, s.x1, s.y1, s.x2, s.y2, ink_);
    }

    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        use(stroke);
        pathVertices(path, vertices_, [](int x, int y) { return gdPoint{x, y}; });
        gdImageOpenPolygon(image_, vertices_.data(), static_cast<int>(vertices_.size()), ink_);
    }

    // GD's dash pattern runs on from line to line; set afresh, a single line starts on a dash.
    void clear() override {
        gdImageFilledRectangle(image_, 0, 0, kWidth - 1, kHeight - 1, white_);
        setStyle();
    }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                coverage.values.push_back(gdImageGetPixel(image_, x, y) == white_ ? 0 : 255);
            }
        }
        return coverage;
    }

    // A palette image's rows are its own, each allocated apart: how far apart they lie, where
    // every row is as far from the one before.
    std::optional<int> pitchBytes() const override {
        const auto at = [this](int y) {
            return reinterpret_cast<std::uintptr_t>(image_->pixels[y]);
        };
        const std::uintptr_t pitch = at(1) - at(0);
        for (int y = 2; y < kHeight; ++y) {
            if (at(y) - at(y - 1) != pitch) {
                return std::nullopt;
            }
        }
        return static_cast<int>(pitch);
    }

private:
    // Set when it changes, as a program sets its brush before the lines it draws with it.
    void use(const Stroke& stroke) {
        if (stroke == stroke_) {
            return;
        }
        stroke_ = stroke;
        gdImageSetThickness(image_, stroke.width);
        setStyle();
        ink_ = stroke.dashes.empty() ? black_ : gdStyled;
    }

    // A colour a pixel of the pattern: black on a dash, transparent between.
    void setStyle() {
        if (stroke_.dashes.empty()) {
            return;
        }
        std::vector<int> style;
        for (std::size_t i = 0; i < stroke_.dashes.size(); ++i) {
            style.insert(style.end(), static_cast<std::size_t>(stroke_.dashes[i]),
                         i % 2 == 0 ? black_ : gdTransparent);
        }
        gdImageSetStyle(image_, style.data(), static_cast<int>(style.size()));
    }

    gdImagePtr image_;
    int white_ = 0;
    int black_ = 0;
    int ink_ = 0;
    Stroke stroke_;
    std::vector<gdPoint> vertices_;
};

}  // namespace

std::vector<PrimitiveEntry> gdEntries() {
    // gdImageSetThickness widens a line with ends cut square to it; gdImageSetStyle dashes it;
    // GD clips.
    return {{{"gd",
              PrimitiveKind::Library,
              "GD " GD_VERSION_STRING,
              {.widestStroke = kAnyWidth,
               .dashes = true,
               .clips = true,
               .pathInOneCall = true,
               .ownRows = true}},
             [](const RowPitch&) { return std::make_unique<GdPrimitive>(); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::gdEntries);
