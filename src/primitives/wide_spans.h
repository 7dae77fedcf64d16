#pragma once

// A wide line as one span a row: the pixels whose centres lie in the rectangle the width wide
// about the segment between the end points' centres, butt ends. Each row's span is bounded by
// the rectangle's four sides, each a floor or a ceiling of a linear function of the row, kept
// as a quotient and a remainder and stepped down the rows without a division.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "primitives/raster8.h"
#include "primitives/stroke.h"
#include "support/whole_numbers.h"

namespace zembrat::wide {

using Int = std::int64_t;

// floor((base + row step) / divisor), divisor > 0, row by row from the first row asked for.
class FloorStepper {
public:
    FloorStepper(Int base, Int step, Int divisor, Int firstRow) : divisor_(divisor) {
        const Int numerator = base + firstRow * step;
        quotient_ = floorDivide(numerator, divisor);
        remainder_ = numerator - quotient_ * divisor;
        wholeStep_ = floorDivide(step, divisor);
        partStep_ = step - wholeStep_ * divisor;
    }

    Int value() const { return quotient_; }

    void next() {
        quotient_ += wholeStep_;
        remainder_ += partStep_;
        if (remainder_ >= divisor_) {
            remainder_ -= divisor_;
            ++quotient_;
        }
    }

private:
    static Int floorDivide(Int a, Int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

    Int divisor_;
    Int quotient_;
    Int remainder_;  // 0 <= remainder < divisor
    Int wholeStep_;
    Int partStep_;  // 0 <= part < divisor
};

// low <= a u + b v <= high, as bounds on u for each row v: u >= ceil(...), u <= floor(...).
// Where a is 0 the sum is the row's alone, and the bounds are all or nothing.
struct SpanBounds {
    FloorStepper lowNegated;  // floor of minus the lower bound: ceil(x) = -floor(-x)
    FloorStepper high;
    bool rowOnly;
    Int rowLow;  // the rows where the sum lies in range, where a is 0
    Int rowHigh;

    static SpanBounds of(Int a, Int b, Int low, Int high, Int firstRow) {
        if (a == 0) {
            // low <= b v <= high; b is not 0 where a is (the segment has a length).
            const Int first = b > 0 ? low : -high;
            const Int last = b > 0 ? high : -low;
            const Int divisor = b > 0 ? b : -b;
            const Int from = -FloorStepper(-first, 0, divisor, 0).value();
            const Int to = FloorStepper(last, 0, divisor, 0).value();
            // No bound on u: the raster's edges bound it.
            constexpr Int kFar = Int{1} << 40;
            return {FloorStepper(kFar, 0, 1, 0), FloorStepper(kFar, 0, 1, 0), true, from, to};
        }
        // a u in [low - b v, high - b v]; divided by a, flipped where a is negative.
        if (a > 0) {
            return {FloorStepper(-low, b, a, firstRow), FloorStepper(high, -b, a, firstRow), false,
                    0, 0};
        }
        return {FloorStepper(high, -b, -a, firstRow), FloorStepper(-low, b, -a, firstRow), false, 0,
                0};
    }
};

// The span of each row the rectangle the width wide about the segment covers (butt ends), in the
// raster's rows and columns only: visit(row, v, from, to) with the row's first byte, the row's
// and the span's first and last column as offsets from the segment's start. Rows it leaves
// empty are not visited.
template <typename Visit>
void forEachWideSpan(const Raster8& raster, const Segment& s, int width, Visit visit) {
    const Int dx = s.x2 - s.x1;
    const Int dy = s.y2 - s.y1;
    const Int lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) {
        return;
    }
    // Across, u dy - v dx lies in (-w len / 2, w len / 2]: in whole numbers [-left, right].
    const Int squared = Int{width} * width * lengthSquared;
    const Int twiceHalf = integerSquareRoot(squared);
    const Int right = twiceHalf / 2;
    const Int left = twiceHalf * twiceHalf == squared && twiceHalf % 2 == 0 ? right - 1 : right;
    // Rows the rectangle may reach, a row to spare; the raster's rows only.
    const double halfSpread = width * std::abs(double(dx)) / (2 * std::sqrt(double(lengthSquared)));
    const Int firstRow = std::max<Int>(
        static_cast<Int>(std::floor(double(std::min<Int>(0, dy)) - halfSpread)) - 1, -s.y1);
    const Int lastRow =
        std::min<Int>(static_cast<Int>(std::ceil(double(std::max<Int>(0, dy)) + halfSpread)) + 1,
                      raster.height - 1 - s.y1);
    // Along: 0 <= u dx + v dy <= len^2 - 1. Across: -left <= u dy - v dx <= right.
    SpanBounds along = SpanBounds::of(dx, dy, 0, lengthSquared - 1, firstRow);
    SpanBounds across = SpanBounds::of(dy, -dx, -left, right, firstRow);
    if (firstRow > lastRow) {
        return;
    }
    const Int leftmost = -s.x1;
    const Int rightmost = raster.width - 1 - s.x1;
    std::uint8_t* row = raster.pixels + (s.y1 + firstRow) * raster.stride;
    for (Int v = firstRow; v <= lastRow; ++v, row += raster.stride) {
        Int from =
            std::max(leftmost, std::max(-along.lowNegated.value(), -across.lowNegated.value()));
        Int to = std::min(rightmost, std::min(along.high.value(), across.high.value()));
        if (along.rowOnly && (v < along.rowLow || v > along.rowHigh)) {
            to = from - 1;
        }
        if (across.rowOnly && (v < across.rowLow || v > across.rowHigh)) {
            to = from - 1;
        }
        if (from <= to) {
            visit(row, v, from, to);
        }
        along.lowNegated.next();
        along.high.next();
        across.lowNegated.next();
        across.high.next();
    }
}

}  // namespace zembrat::wide
