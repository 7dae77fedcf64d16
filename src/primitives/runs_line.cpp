// The digital method's pixels in every octant, a run of a row (or a column) at a time: the
// decision variable picks where each run ends, and a run along a row is a few wide stores.
#include <cstring>

#include "primitives/entries.h"
#include "primitives/grey_raster.h"

namespace zembrat {

namespace {

class RunsPrimitive : public GreyRasterPrimitive {
public:
    void draw(const Segment& segment) override { drawRunSliceLine(raster(), segment, kInk); }

private:
    static constexpr std::uint8_t kInk = 255;
};

}  // namespace

void drawRunSliceLine(const Raster8& raster, const Segment& segment, std::uint8_t value) {
    forEachRun(raster, segment, [value](std::uint8_t* first, int length, auto step) {
        if (step == 1) {
            fillRun(first, length, value);
            return;
        }
        for (int i = 0; i < length; ++i, first += step) {
            *first = value;
        }
    });
}

std::vector<PrimitiveEntry> runsPrimitives() {
    return {{{"runs", PrimitiveKind::Method, "", false, false},
             [] { return std::make_unique<RunsPrimitive>(); }}};
}

}  // namespace zembrat
