// GD's gdImageLine on a palette image.
#include <gd.h>

#include <stdexcept>

#include "primitives/entry_files.h"
#include "primitives/errors.h"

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
        clear();
    }
    ~GdPrimitive() override { gdImageDestroy(image_); }
    GdPrimitive(const GdPrimitive&) = delete;
    GdPrimitive& operator=(const GdPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        gdImageLine(image_, s.x1, s.y1, s.x2, s.y2, black_);
    }

    void clear() override { gdImageFilledRectangle(image_, 0, 0, kWidth - 1, kHeight - 1, white_); }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                coverage.values.push_back(gdImageGetPixel(image_, x, y) == white_ ? 0 : 255);
            }
        }
        return coverage;
    }

private:
    gdImagePtr image_;
    int white_ = 0;
    int black_ = 0;
};

}  // namespace

std::vector<PrimitiveEntry> gdEntries() {
    // gdImageSetThickness widens a line with square-cut ends; gdImageSetStyle dashes it.
    return {{{"gd",
              PrimitiveKind::Library,
              "GD " GD_VERSION_STRING,
              {.widestStroke = kAnyWidth, .dashes = true}},
             [] { return std::make_unique<GdPrimitive>(); }}};
}

}  // namespace zembrat
