// The window's three methods, and the plain loop they are held against, each on an indexed
// surface of the sweep's size.
#include <algorithm>

#include "bench/benchmark.h"
#include "bench/line_methods.h"
#include "primitives/entry_files.h"
#include "primitives/line_primitive.h"
#include "primitives/plain_integer_line.h"

namespace zembrat {

namespace {

class SurfacePrimitive : public LinePrimitive {
public:
    explicit SurfacePrimitive(const RowPitch& pitch) : pitch_(pitch.bytesFor(1)) { clear(); }

    void clear() override { surface_.setUp(kWidth, kHeight, pitch_); }
    std::optional<int> pitchBytes() const override { return surface_.bytesPerRow(); }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        const auto pixels = surface_.pixels();
        for (int y = 0; y < kHeight; ++y) {
            const auto row = pixels.subspan(static_cast<std::size_t>(y * surface_.bytesPerRow()),
                                            static_cast<std::size_t>(kWidth));
            std::transform(row.begin(), row.end(), std::back_inserter(coverage.values),
                           [](std::uint8_t index) { return index == kBackgroundIndex ? 0 : 255; });
        }
        return coverage;
    }

protected:
    DrawingSurface surface_;

private:
    int pitch_;
};

// Repetitions exactly as the window's run makes them: the shared segment is written once,
// then the method draws it again and again, reading it as it goes.
class MethodPrimitive : public SurfacePrimitive {
public:
    MethodPrimitive(Method method, const RowPitch& pitch)
        : SurfacePrimitive(pitch), draw_(lineMethod(method)) {}

    void draw(const Segment& segment, const Stroke& stroke) override {
        drawRepeatedly(segment, stroke, 1);
    }

    void drawRepeatedly(const Segment& segment, const Stroke& /*one pixel*/,
                        int repetitions) override {
        testSegment_ = segment;
        for (int i = 0; i < repetitions; ++i) {
            draw_(surface_, testSegment_);
        }
    }

    // Each line's segment is written into the shared one before it is drawn, as a run would.
    void drawCycling(std::span<const Segment> segments, const Stroke& /*one pixel*/,
                     int lines) override {
        for (int i = 0; i < lines; ++i) {
            testSegment_ = segments[static_cast<std::size_t>(i) % segments.size()];
            draw_(surface_, testSegment_);
        }
    }

private:
    LineMethod draw_;
    TestSegment testSegment_;
};

class PlainLoopPrimitive : public SurfacePrimitive {
public:
    explicit PlainLoopPrimitive(const RowPitch& pitch)
        : SurfacePrimitive(pitch), pixels_(surface_.row(0)), stride_(surface_.bytesPerRow()) {}

    void clear() override {
        SurfacePrimitive::clear();
        pixels_ = surface_.row(0);
    }

    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        plainIntegerLine(pixels_, stride_, s.x1, s.y1, s.x2, s.y2, kDigitalColour);
    }

private:
    std::uint8_t* pixels_;
    int stride_;
};

const Capabilities kGentleOnly{.directions = Directions::GentleLeftToRight};

PrimitiveEntry method(Method method, std::string libraryVersion) {
    // The canvas draws in every direction, clipped; the two methods of our own, gentle segments
    // only.
    return {{methodName(method), PrimitiveKind::Method, std::move(libraryVersion),
             method == Method::Traditional ? Capabilities{.clips = true} : kGentleOnly},
            [method](const RowPitch& pitch) {
                return std::make_unique<MethodPrimitive>(method, pitch);
            }};
}

}  // namespace

std::vector<PrimitiveEntry> zembratEntries() {
    return {
        method(Method::Traditional, "AGG " ZEMBRAT_AGG_VERSION),
        method(Method::Real, ""),
        method(Method::Digital, ""),
        {{"plain", PrimitiveKind::Yardstick, "", kGentleOnly},
         [](const RowPitch& pitch) { return std::make_unique<PlainLoopPrimitive>(pitch); }},
    };
}

}  // namespace zembrat
