// Cairo on an A8 image surface: lines between pixel centres, without antialiasing and with
// cairo's default antialiasing; each line stroked on its own, as a program draws one line, or a
// hundred to a path and a stroke, as a program draws many. Wide and dashed lines are its
// strokes with the width, caps and dashes set.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "primitives/errors.h"
#include "primitives/library_module.h"
#include "support/page_aligned.h"

namespace zembrat {

namespace {

// Lines a path holds in the batched entries: cairo's cost a stroke is then shared by this many.
constexpr int kBatchedLines = 100;

class CairoPrimitive : public LinePrimitive {
public:
    CairoPrimitive(bool antialiased, int linesPerStroke, const RowPitch& pitch)
        : linesPerStroke_(linesPerStroke),
          pixels_(static_cast<std::size_t>(pitch.bytesFor(1)) * kHeight),
          surface_(cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_A8, kWidth,
                                                       kHeight, pitch.bytesFor(1))),
          cairo_(cairo_create(surface_)) {
        // Cairo hands back objects in an error state rather than null; the context carries
        // the surface's error on.
        if (const cairo_status_t status = cairo_status(cairo_); status != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cairo_);
            cairo_surface_destroy(surface_);
            throw PrimitiveSetUpError("cairo", cairo_status_to_string(status));
        }
        cairo_set_antialias(cairo_, antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cairo_, stroke_.width);
        cairo_set_source_rgba(cairo_, 0, 0, 0, 1);
        clear();
    }
    ~CairoPrimitive() override {
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
    }
    CairoPrimitive(const CairoPrimitive&) = delete;
    CairoPrimitive& operator=(const CairoPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& stroke) override {
        use(stroke);
        addToPath(s);
        cairo_stroke(cairo_);
    }

    void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) override {
        use(stroke);
        strokeInPaths(repetitions, [&segment](int) -> const Segment& { return segment; });
    }

    void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) override {
        use(stroke);
        strokeInPaths(lines, [segments](int i) -> const Segment& {
            return segments[static_cast<std::size_t>(i) % segments.size()];
        });
    }

    // One path through every vertex, stroked once.
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        use(stroke);
        cairo_move_to(cairo_, path.front().x1 + kCentre, path.front().y1 + kCentre);
        for (const Segment& s : path) {
            cairo_line_to(cairo_, s.x2 + kCentre, s.y2 + kCentre);
        }
        cairo_stroke(cairo_);
    }

    void clear() override {
        cairo_surface_flush(surface_);
        unsigned char* data = cairo_image_surface_get_data(surface_);
        std::fill(data, data + stride() * kHeight, 0);
        cairo_surface_mark_dirty(surface_);
    }

    Coverage coverage() const override {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const unsigned char* row = data + y * stride();
            coverage.values.insert(coverage.values.end(), row, row + kWidth);  // alpha is coverage
        }
        return coverage;
    }

    std::optional<int> pitchBytes() const override { return stride(); }

private:
    int stride() const { return cairo_image_surface_get_stride(surface_); }

    void addToPath(const Segment& s) {
        cairo_move_to(cairo_, s.x1 + kCentre, s.y1 + kCentre);
        cairo_line_to(cairo_, s.x2 + kCentre, s.y2 + kCentre);
    }

    // Set once a batch, as a program sets its pen before the lines it draws with it.
    void use(const Stroke& stroke) {
        if (stroke == stroke_) {
            return;
        }
        stroke_ = stroke;
        constexpr std::array<cairo_line_cap_t, 3> kCaps{CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE,
                                                        CAIRO_LINE_CAP_ROUND};
        constexpr std::array<cairo_line_join_t, 3> kJoins{
            CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
        cairo_set_line_width(cairo_, stroke.width);
        cairo_set_line_cap(cairo_, kCaps[static_cast<std::size_t>(stroke.cap)]);
        cairo_set_line_join(cairo_,
                            kJoins[static_cast<std::size_t>(stroke.join.value_or(Join::Miter))]);
        const std::vector<double> dashes(stroke.dashes.begin(), stroke.dashes.end());
        cairo_set_dash(cairo_, dashes.data(), static_cast<int>(dashes.size()), 0);
    }

    // The lines in turn, linesPerStroke_ of them to a path, each path stroked once.
    template <typename SegmentAt>
    void strokeInPaths(int lines, SegmentAt segmentAt) {
        for (int first = 0; first < lines; first += linesPerStroke_) {
            const int end = std::min(lines, first + linesPerStroke_);
            for (int i = first; i < end; ++i) {
                addToPath(segmentAt(i));
            }
            cairo_stroke(cairo_);
        }
    }

    static constexpr double kCentre = 0.5;
    int linesPerStroke_;
    PageAlignedVector<unsigned char> pixels_;  // the surface's, rows laid out as the sweep asks
    cairo_surface_t* surface_;
    cairo_t* cairo_;
    Stroke stroke_;
};

// Cairo strokes any width, with its three caps and dash patterns, and clips.
Capabilities cairoCapabilities(bool antialiased, int linesPerStroke) {
    Capabilities capabilities = strokerCapabilities(antialiased);
    capabilities.manyToACall = linesPerStroke > 1;
    return capabilities;
}

}  // namespace

std::vector<PrimitiveEntry> cairoEntries() {
    const std::string version = std::string("cairo ") + cairo_version_string();
    return {
        {{"cairo", PrimitiveKind::Library, version, cairoCapabilities(false, 1)},
         [](const RowPitch& pitch) { return std::make_unique<CairoPrimitive>(false, 1, pitch); }},
        {{"cairo-aa", PrimitiveKind::Library, version, cairoCapabilities(true, 1)},
         [](const RowPitch& pitch) { return std::make_unique<CairoPrimitive>(true, 1, pitch); }},
        {{"cairo-batch", PrimitiveKind::Library, version, cairoCapabilities(false, kBatchedLines)},
         [](const RowPitch& pitch) {
             return std::make_unique<CairoPrimitive>(false, kBatchedLines, pitch);
         }},
        {{"cairo-aa-batch", PrimitiveKind::Library, version,
          cairoCapabilities(true, kBatchedLines)},
         [](const RowPitch& pitch) {
             return std::make_unique<CairoPrimitive>(true, kBatchedLines, pitch);
         }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::cairoEntries);
