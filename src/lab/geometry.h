#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lab/workload.h"

namespace zembrat {

// A user's own lines, as --geometry gives them: one polyline a line of text, its points x,y
// separated by blanks (decimals allowed), '#' starting a comment to the line's end, blank lines
// skipped. Pixel (i, j) has its centre at (i + 0.5, j + 0.5): a point is taken to the pixel it
// falls in, whose centre every entry of the lab draws through.

// The most a geometry may hold, which a sweep keeps in every process.
inline constexpr std::size_t kMostGeometryBytes = 8 << 20;
inline constexpr std::size_t kMostGeometrySegments = 1'000'000;

// What is wrong with a line of the text, and which line it is, from 1.
class GeometryError : public std::runtime_error {
public:
    GeometryError(std::size_t line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// The polylines of the text, each point in the pixel it falls in and a point in the pixel of
// the one before left out. Throws GeometryError for a line that is no polyline: a word that is
// no point, a coordinate beyond any raster, fewer than two pixels, or more segments in all than
// kMostGeometrySegments; and where there is no polyline at all.
GivenLines parseGeometry(std::string_view text);

// The first point outside the raster, as "(1030, 4)"; none where every point lies in it.
std::optional<std::string> pointOutsideRaster(const GivenLines& lines);

// The segments' mean length, their extent along the major axis, at least one pixel.
int meanLength(const GivenLines& lines);

}  // namespace zembrat
