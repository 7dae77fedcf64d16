// Imlib2's line on a 32-bit image in memory, aliased and antialiased. Imlib2 draws through one
// context for the whole program: each entry sets it to its own image and antialiasing before a
// batch, as a program sets it before drawing. An image's rows are as long as it is wide, so the
// image is as wide as the pitch asked, and clipped to the raster's width.
#include <Imlib2.h>

#include <bit>
#include <string>

#include "primitives/errors.h"
#include "primitives/library_module.h"

namespace zembrat {

namespace {

class Imlib2Primitive : public LinePrimitive {
public:
    Imlib2Primitive(bool antialiased, const RowPitch& pitch)
        : imageWidth_(pitch.bytesFor(4) / 4),
          image_(imlib_create_image(imageWidth_, kHeight)),
          antialiased_(antialiased) {
        if (image_ == nullptr) {
            throw PrimitiveSetUpError("Imlib2", "no image of the raster's size");
        }
        clear();
    }
    ~Imlib2Primitive() override {
        imlib_context_set_image(image_);
        imlib_free_image();
    }
    Imlib2Primitive(const Imlib2Primitive&) = delete;
    Imlib2Primitive& operator=(const Imlib2Primitive&) = delete;

    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        takeContext();
        drawLine(s);
    }
    void drawRepeatedly(const Segment& segment, const Stroke& /*one pixel*/,
                        int repetitions) override {
        takeContext();
        for (int i = 0; i < repetitions; ++i) {
            drawLine(segment);
        }
    }
    void drawCycling(std::span<const Segment> segments, const Stroke& /*one pixel*/,
                     int lines) override {
        takeContext();
        for (int i = 0; i < lines; ++i) {
            drawLine(segments[static_cast<std::size_t>(i) % segments.size()]);
        }
    }

    void clear() override {
        takeContext();
        imlib_context_set_color(255, 255, 255, 255);
        imlib_image_fill_rectangle(0, 0, kWidth, kHeight);
        imlib_context_set_color(0, 0, 0, 255);
    }

    // Its pixels are ARGB in the machine's byte order.
    Coverage coverage() const override {
        imlib_context_set_image(image_);
        const auto* bytes =
            reinterpret_cast<const std::uint8_t*>(imlib_image_get_data_for_reading_only());
        return coverageOfInkOnWhite(bytes + (std::endian::native == std::endian::little ? 2 : 1),
                                    std::ptrdiff_t{imageWidth_} * 4);
    }

    std::optional<int> pitchBytes() const override { return imageWidth_ * 4; }

private:
    void takeContext() const {
        imlib_context_set_image(image_);
        imlib_context_set_cliprect(0, 0, kWidth, kHeight);
        imlib_context_set_anti_alias(antialiased_ ? 1 : 0);
        imlib_context_set_blend(1);
    }
    // No update list: nobody repaints a window from it.
    static void drawLine(const Segment& s) { imlib_image_draw_line(s.x1, s.y1, s.x2, s.y2, 0); }

    int imageWidth_;
    Imlib_Image image_;
    bool antialiased_;
};

}  // namespace

std::vector<PrimitiveEntry> imlib2Entries() {
    // The library's own, as 10000 major + 100 minor + micro.
    const int number = imlib_version();
    const std::string version = "Imlib2 " + std::to_string(number / 10000) + '.' +
                                std::to_string(number / 100 % 100) + '.' +
                                std::to_string(number % 100);
    // Its lines are one pixel wide, clipped to the image.
    return {{{"imlib2", PrimitiveKind::Library, version, {.clips = true, .pixelBytes = 4}},
             [](const RowPitch& pitch) { return std::make_unique<Imlib2Primitive>(false, pitch); }},
            {{"imlib2-aa",
              PrimitiveKind::Library,
              version,
              {.antialiased = true, .clips = true, .pixelBytes = 4}},
             [](const RowPitch& pitch) { return std::make_unique<Imlib2Primitive>(true, pitch); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::imlib2Entries);
