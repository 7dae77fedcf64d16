#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "primitives/line_primitive.h"

namespace zembrat {

// An 8-bit raster in memory: height rows of width bytes, stride bytes apart.
struct Raster8 {
    std::uint8_t* pixels;
    int width;
    int height;
    std::ptrdiff_t stride;
};

// Where each run starts, from the division's error term: run k (from 1) starts at step
// ceil((2 k major - major + 1) / (2 minor)), kept as a quotient and a remainder and advanced by
// 2 major a run. Runs come in pairs, each pair's starts worked out from the state before it,
// so that the chain of additions from one run to the next (the loop's critical path) is
// walked half as often.
class RunStarts {
public:
    RunStarts(std::int64_t major, std::int64_t minor)
        : denominator_(std::max<std::int64_t>(2 * minor, 1)),
          wholeAdvance_(2 * major / denominator_),
          partAdvance_(2 * major % denominator_),
          wholePairAdvance_(2 * wholeAdvance_ + (2 * partAdvance_ >= denominator_ ? 1 : 0)),
          partPairAdvance_(2 * partAdvance_ % denominator_),
          quotient_((major + 1) / denominator_),
          remainder_((major + 1) % denominator_) {}

    struct Pair {
        std::int64_t first;
        std::int64_t second;
    };

    std::int64_t next() {
        const std::int64_t start = startOf(quotient_, remainder_);
        advance(wholeAdvance_, partAdvance_);
        return start;
    }

    Pair nextTwo() {
        const std::int64_t second = remainder_ + partAdvance_;
        const bool carry = second >= denominator_;
        const Pair starts{startOf(quotient_, remainder_),
                          startOf(quotient_ + wholeAdvance_ + (carry ? 1 : 0),
                                  second - (carry ? denominator_ : 0))};
        advance(wholePairAdvance_, partPairAdvance_);
        return starts;
    }

private:
    static std::int64_t startOf(std::int64_t quotient, std::int64_t remainder) {
        return quotient + (remainder != 0 ? 1 : 0);
    }

    // Without a branch: the carry follows the slope's pattern, which a predictor may miss.
    void advance(std::int64_t whole, std::int64_t part) {
        remainder_ += part;
        const bool carry = remainder_ >= denominator_;
        remainder_ -= carry ? denominator_ : 0;
        quotient_ += whole + (carry ? 1 : 0);
    }

    std::int64_t denominator_;
    std::int64_t wholeAdvance_;
    std::int64_t partAdvance_;
    std::int64_t wholePairAdvance_;
    std::int64_t partPairAdvance_;
    std::int64_t quotient_;
    std::int64_t remainder_;
};

// The runs of a line that lies wholly inside the raster, from the start pixel at line: run k is
// steps first..next-1, laid out from its lower address up. Specialised by direction and by
// step, so that the loop holds no test of either.
template <bool Backward, typename Step, typename Write>
void runsInside(std::uint8_t* line, std::ptrdiff_t minorStep, Step majorStep, std::int64_t major,
                std::int64_t minor, Write& write) {
    RunStarts starts(major, minor);
    const auto run = [&](std::int64_t first, std::int64_t next) {
        write(line + (Backward ? 1 - next : first) * majorStep, static_cast<int>(next - first),
              majorStep);
        line += minorStep;
    };
    std::int64_t first = 0;
    std::int64_t k = 0;
    for (; k + 1 < minor; k += 2) {
        const RunStarts::Pair next = starts.nextTwo();
        run(first, next.first);
        run(next.first, next.second);
        first = next.second;
    }
    if (k < minor) {
        const std::int64_t next = starts.next();
        run(first, next);
        first = next;
    }
    run(first, major + 1);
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
void forEachRun(const Raster8& raster, const Segment& s, Write&& write) {
    using AlongARow = std::integral_constant<std::ptrdiff_t, 1>;
    const LineAxes a = axesOf(raster, s);
    if (a.inside) {
        const std::ptrdiff_t minorStep = a.minorSign * a.minorUnit;
        if (!a.steep) {
            a.backward
                ? runsInside<true>(a.start, minorStep, AlongARow{}, a.major, a.minor, write)
                : runsInside<false>(a.start, minorStep, AlongARow{}, a.major, a.minor, write);
        } else {
            a.backward
                ? runsInside<true>(a.start, minorStep, a.majorStep, a.major, a.minor, write)
                : runsInside<false>(a.start, minorStep, a.majorStep, a.major, a.minor, write);
        }
        return;
    }
    RunStarts starts(a.major, a.minor);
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

}  // namespace zembrat
