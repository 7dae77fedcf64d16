// A wide line drawn as it is found: one span a row, each filled at once.
#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"
#include "primitives/run_slice.h"
#include "primitives/wide_spans.h"

namespace zembrat {

namespace {

class RunsWidePrimitive : public GreyRasterPrimitive {
public:
    using GreyRasterPrimitive::GreyRasterPrimitive;

    void draw(const Segment& segment, const Stroke& stroke) override {
        wide::forEachWideSpan(
            raster(), segment, stroke.width,
            [&segment](std::uint8_t* row, wide::Int, wide::Int from, wide::Int to) {
                fillRun(row + segment.x1 + from, static_cast<int>(to - from + 1), kInk);
            });
    }

private:
    static constexpr std::uint8_t kInk = 255;
};

}  // namespace

std::vector<PrimitiveEntry> runsWideEntries() {
    // Wide lines only, butt ends, clipped to the raster.
    return {{{"runs-wide",
              PrimitiveKind::Method,
              "",
              {.narrowestStroke = 2, .widestStroke = kAnyWidth, .clips = true}},
             [](const RowPitch& pitch) { return std::make_unique<RunsWidePrimitive>(pitch); }}};
}

}  // namespace zembrat
