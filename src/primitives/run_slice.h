#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "primitives/raster8.h"
#include "primitives/stroke.h"

namespace zembrat {

// Where each run starts: run k (from 1) starts at step ceil((2 k major - major + 1) / (2 minor)),
// kept as that step and the slack below the next multiple of 2 minor, and advanced by 2 major
// a run. In ceiling form the start is the state itself: a run costs a subtraction, a borrow and
// an addition. Integer is int where the line lies in the raster, and 64 bits where a clipped
// segment's extents may pass an int.
template <typename Integer>
class RunStarts {
public:
    RunStarts(Integer major, Integer minor) : denominator_(std::max<Integer>(2 * minor, 1)) {
        wholeAdvance_ = 2 * major / denominator_;
        partAdvance_ = 2 * major % denominator_;
        // One division: with 2 major = whole d + part, part is even where d is (d = 1 leaves
        // it 0), so major + 1 = (whole / 2) d + rest with 0 < rest <= d.
        const Integer rest = (wholeAdvance_ % 2 != 0 ? denominator_ / 2 : 0) + partAdvance_ / 2 + 1;
        // So ceil((major + 1) / d) = whole / 2 + 1, and major + 1 falls short of that multiple
        // of d by d - rest.
        start_ = wholeAdvance_ / 2 + 1;
        slack_ = denominator_ - rest;
    }

    Integer next() {
        const Integer start = start_;
        slack_ -= partAdvance_;
        const bool borrow = slack_ < 0;
        slack_ += borrow ? denominator_ : 0;
        start_ += wholeAdvance_ + (borrow ? 1 : 0);
        return start;
    }

private:
    Integer denominator_;
    Integer wholeAdvance_;
    Integer partAdvance_;
    Integer start_;
    Integer slack_;  // 0 <= slack < denominator
};

// The runs of a line that lies wholly inside the raster, from the start pixel at line: run k is
// steps first..next-1, laid out from its lower address up. Specialised by direction and by
// step, so that the loop holds no test of either.
template <bool Backward, typename Step, typename Write>
void runsInside(std::uint8_t* line, std::ptrdiff_t minorStep, Step majorStep, int major, int minor,
                Write& write) {
    RunStarts<int> starts(major, minor);
    int first = 0;
    for (int k = 0; k <= minor; ++k) {
        const int next = k < minor ? starts.next() : major + 1;
        write(line + (Backward ? 1 - next : first) * majorStep, next - first, majorStep);
        line += minorStep;
        first = next;
    }
}

// A segment seen along its major axis: a row (x, y) or, steep, a column (y, x).
struct LineAxes {
    bool steep;
    std::int64_t major;  // steps along the major axis, the end point's included less one
    std::int64_t minor;
    bool backward;  // toward lower major coordinates
    std::int64_t major0;
    std::int64_t minor0;
    std::int64_t majorLimit;
    std::int64_t minorLimit;
    std::ptrdiff_t majorStep;  // to the next pixel along the major axis, forward
    std::ptrdiff_t minorUnit;  // to the next pixel along the minor axis, forward
    std::int64_t minorSign;
    bool inside;          // whether the whole segment lies in the raster
    std::uint8_t* start;  // the first end point's pixel, where inside
};

inline LineAxes axesOf(const Raster8& raster, const Segment& s) {
    LineAxes a{};
    a.steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
    a.major = a.steep ? std::abs(s.y2 - s.y1) : std::abs(s.x2 - s.x1);
    a.minor = a.steep ? std::abs(s.x2 - s.x1) : std::abs(s.y2 - s.y1);
    a.backward = (a.steep ? s.y2 - s.y1 : s.x2 - s.x1) < 0;
    a.major0 = a.steep ? s.y1 : s.x1;
    a.minor0 = a.steep ? s.x1 : s.y1;
    a.majorLimit = a.steep ? raster.height : raster.width;
    a.minorLimit = a.steep ? raster.width : raster.height;
    a.majorStep = a.steep ? raster.stride : 1;
    a.minorUnit = a.steep ? 1 : raster.stride;
    a.minorSign = (a.steep ? s.x2 - s.x1 : s.y2 - s.y1) < 0 ? -1 : 1;
    const std::int64_t majorEnd = a.backward ? a.major0 - a.major : a.major0 + a.major;
    const std::int64_t minorEnd = a.minor0 + a.minorSign * a.minor;
    a.inside = std::min(a.major0, majorEnd) >= 0 && std::max(a.major0, majorEnd) < a.majorLimit &&
               std::min(a.minor0, minorEnd) >= 0 && std::max(a.minor0, minorEnd) < a.minorLimit;
    a.start = a.inside ? raster.pixels + a.minor0 * a.minorUnit + a.major0 * a.majorStep : nullptr;
    return a;
}

// The digital method's line in every octant, as runs: the pixel at step t along the major axis
// lies m(t) = floor((2 t |minor| + |major| - 1) / (2 |major|)) steps along the minor axis from
// the start (the nearest, and at an exact tie the one nearer the start, as the digital
// method's decision variable chooses), end point included. Each run of pixels that share a
// row (or, steep, a column) is handed to write(first, length, step) as one piece, clipped to
// the raster; step is 1 along a row (a constant the writer may fold), the stride down a
// column, and first the run's lowest address. No division and, for a line inside the raster,
// no clipping inside the loop.
template <typename Write>
void forEachRun(const Raster8& raster, const LineAxes& a, Write&& write) {
    using AlongARow = std::integral_constant<std::ptrdiff_t, 1>;
    if (a.inside) {
        const std::ptrdiff_t minorStep = a.minorSign * a.minorUnit;
        // Inside the raster both extents fit an int.
        const int major = static_cast<int>(a.major);
        const int minor = static_cast<int>(a.minor);
        if (!a.steep) {
            a.backward ? runsInside<true>(a.start, minorStep, AlongARow{}, major, minor, write)
                       : runsInside<false>(a.start, minorStep, AlongARow{}, major, minor, write);
        } else {
            a.backward ? runsInside<true>(a.start, minorStep, a.majorStep, major, minor, write)
                       : runsInside<false>(a.start, minorStep, a.majorStep, major, minor, write);
        }
        return;
    }
    RunStarts<std::int64_t> starts(a.major, a.minor);
    std::int64_t first = 0;
    for (std::int64_t k = 0; k <= a.minor; ++k) {
        const std::int64_t next = k == a.minor ? a.major + 1 : starts.next();
        const std::int64_t across = a.minor0 + a.minorSign * k;
        if (across >= 0 && across < a.minorLimit) {
            const std::int64_t low =
                std::max<std::int64_t>(a.backward ? a.major0 - (next - 1) : a.major0 + first, 0);
            const std::int64_t high = std::min<std::int64_t>(
                a.backward ? a.major0 - first : a.major0 + next - 1, a.majorLimit - 1);
            if (low <= high) {
                write(raster.pixels + across * a.minorUnit + low * a.majorStep,
                      static_cast<int>(high - low + 1), a.majorStep);
            }
        }
        first = next;
    }
}

template <typename Write>
void forEachRun(const Raster8& raster, const Segment& s, Write&& write) {
    forEachRun(raster, axesOf(raster, s), write);
}

// Sets length bytes from first to value with a few wide stores, as a run of about forty bytes
// wants: a call to memset costs more than the run.
inline void fillRun(std::uint8_t* first, int length, std::uint8_t value) {
    constexpr int kBlock = 16;
    if (length >= kBlock) {
        std::uint8_t block[kBlock];
        std::memset(block, value, kBlock);
        std::uint8_t* const last = first + length - kBlock;
        for (std::uint8_t* at = first; at < last; at += kBlock) {
            std::memcpy(at, block, kBlock);
        }
        std::memcpy(last, block, kBlock);  // overlapping the one before
        return;
    }
    for (int i = 0; i < length; ++i) {
        first[i] = value;
    }
}

// The digital method's pixels in every octant set to value: a memset a run along a row.
void drawRunSliceLine(const Raster8& raster, const Segment& segment, std::uint8_t value);
// A dash pattern (on, off, on, off... steps along the major axis, from the start point) as
// masks of 16 bytes, one for each phase of the pattern a block of a row may start at, laid out
// either way.
class DashMasks {
public:
    static constexpr int kBlock = 16;
    using Bytes16 = std::uint8_t __attribute__((vector_size(kBlock)));
    static constexpr std::uint8_t kAll = 0xFF;

    explicit DashMasks(const std::vector<int>& pattern);

    const std::vector<int>& pattern() const { return pattern_; }
    int period() const { return period_; }
    // Whether the step at this phase is on a dash.
    bool on(int phase) const { return onAt_[static_cast<std::size_t>(phase % period_)]; }
    // 0xFF where a block's byte falls on a dash: the block's lowest byte at the phase (0 to
    // period - 1), the steps rising with the address (forward) or falling (backward).
    const Bytes16& forwardFrom(int phase) const {
        return forward_[static_cast<std::size_t>(phase)];
    }
    const Bytes16& backwardFrom(int phase) const {
        return backward_[static_cast<std::size_t>(phase)];
    }
    // 0xFF in the first bytes of a block, none after.
    const Bytes16& firstBytes(int bytes) const {
        return firstBytes_[static_cast<std::size_t>(bytes)];
    }

private:
    std::vector<int> pattern_;
    int period_ = 0;
    std::vector<bool> onAt_;  // a step of the period at a time
    std::vector<Bytes16> forward_;
    std::vector<Bytes16> backward_;
    std::array<Bytes16, kBlock + 1> firstBytes_{};
};

// The same pixels at the steps that fall on the pattern's dashes. A run along a row is written
// in blocks of 16 bytes read and written back whole, so the raster holds 15 bytes to spare
// after its last pixel.
void drawDashedRunSliceLine(const Raster8& raster, const Segment& segment, const DashMasks& dashes,
                            std::uint8_t value);

}  // namespace zembrat
