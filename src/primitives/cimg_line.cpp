// CImg's draw_line on an 8-bit grey image: a header-only library, its display left out.
// Dashed, it takes its pattern as 32 bits, one a pixel along the major axis, from the top bit.
#define cimg_display 0
#include <CImg.h>

#include <string>
#include <vector>

#include "primitives/library_module.h"

namespace zembrat {

namespace {

class CImgPrimitive : public LinePrimitive {
public:
    void draw(const Segment& s, const Stroke& stroke) override {
        if (stroke.dashes != dashes_) {
            dashes_ = stroke.dashes;
            pattern_ = patternOf(dashes_);
        }
        image_.draw_line(s.x1, s.y1, s.x2, s.y2, &kInk, 1, pattern_);
    }

    void clear() override { image_.fill(0); }

    // The grey value is the coverage.
    Coverage coverage() const override {
        return {kWidth, kHeight, {image_.data(), image_.data() + image_.size()}};
    }

    // Its rows are its own, one after another, as wide as the image.
    std::optional<int> pitchBytes() const override { return image_.width(); }

private:
    // The pattern's first 32 pixels: where its period does not divide 32 (3 on, 2 off does
    // not), CImg's pattern repeats every 32 pixels all the same.
    static unsigned patternOf(const std::vector<int>& dashes) {
        if (dashes.empty()) {
            return ~0U;
        }
        unsigned pattern = 0;
        for (int step = 0; step < 32; ++step) {
            pattern |= (onADash(step, dashes) ? 1U : 0U) << (31 - step);
        }
        return pattern;
    }

    static constexpr unsigned char kInk = 255;
    std::vector<int> dashes_;
    unsigned pattern_ = ~0U;
    // Parentheses: CImg takes braces as a list of pixel values.
    cimg_library::CImg<unsigned char> image_ =
        cimg_library::CImg<unsigned char>(kWidth, kHeight, 1, 1, 0);
};

}  // namespace

std::vector<PrimitiveEntry> cimgEntries() {
    const std::string version = "CImg " + std::to_string(cimg_version / 100) + '.' +
                                std::to_string(cimg_version / 10 % 10) + '.' +
                                std::to_string(cimg_version % 10);
    return {{{"cimg",
              PrimitiveKind::Library,
              version,
              {.dashes = true, .clips = true, .ownRows = true}},
             [](const RowPitch&) { return std::make_unique<CImgPrimitive>(); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::cimgEntries);
