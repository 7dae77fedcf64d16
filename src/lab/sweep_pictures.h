#pragma once

#include <QByteArray>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/sweep.h"
#include "primitives/line_primitive.h"

namespace zembrat {

// A picture that could not be drawn.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& reason)
        : std::runtime_error("cannot draw the picture: " + reason) {}
};

// The lab's pictures, drawn with PLplot's cairo driver; built only where PLplot was found.

// ns per line against segment length, both axes logarithmic: each primitive's medians and its
// fitted cost line, with a legend. A PNG.
QByteArray costChartPng(const std::vector<SweepResult>& results);

// The short segment of the picture, each primitive's pixels enlarged 16 times, side by side and
// labelled, with the ideal line drawn over them. A PNG.
inline constexpr Segment kPictureSegment{2, 2, 22, 5};
QByteArray pixelPicturePng(const std::vector<PrimitiveEntry>& primitives);

}  // namespace zembrat
