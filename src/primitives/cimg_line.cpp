// CImg's draw_line on an 8-bit grey image: a header-only library, its display left out.
#define cimg_display 0
#include <CImg.h>

#include <string>

#include "primitives/entry_files.h"

namespace zembrat {

namespace {

class CImgPrimitive : public LinePrimitive {
public:
    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        image_.draw_line(s.x1, s.y1, s.x2, s.y2, &kInk);
    }

    void clear() override { image_.fill(0); }

    // The grey value is the coverage.
    Coverage coverage() const override {
        return {kWidth, kHeight, {image_.data(), image_.data() + image_.size()}};
    }

private:
    static constexpr unsigned char kInk = 255;
    // Parentheses: CImg takes braces as a list of pixel values.
    cimg_library::CImg<unsigned char> image_ =
        cimg_library::CImg<unsigned char>(kWidth, kHeight, 1, 1, 0);
};

}  // namespace

std::vector<PrimitiveEntry> cimgEntries() {
    const std::string version = "CImg " + std::to_string(cimg_version / 100) + '.' +
                                std::to_string(cimg_version / 10 % 10) + '.' +
                                std::to_string(cimg_version % 10);
    return {{{"cimg", PrimitiveKind::Library, version, {}},
             [] { return std::make_unique<CImgPrimitive>(); }}};
}

}  // namespace zembrat
