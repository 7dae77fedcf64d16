/*
 * Turns text into polylines of pixel-to-pixel segments and answers questions about them.
 * parseGeometry takes the text a line at a time: wordsOf splits it, polylineOf maps each word to a
 * pixel through pixelOf and joins neighbouring pixels. A bad line throws GeometryError with its
 * number, so no partial result comes back. Parsing limits coordinates only to a wide bound;
 * whether they fit the raster is for pointOutsideRaster to tell.
 */
#include "lab/geometry.h"

#include <charconv>
#include <cmath>

namespace zembrat {

namespace {

// Far beyond any raster, and small enough that every sum of coordinates fits an int.
constexpr double kFarthest = 1 << 20;

// The whole word must be one finite number: "3px" stops short of the end, an empty word fails to
// parse, and "inf" or "nan", which from_chars accepts, fails the last test.
std::optional<double> numberIn(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

struct Pixel {
    int x;
    int y;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The pixel a point "x,y" falls in.
Pixel pixelOf(std::string_view word, std::size_t line) {
    const std::size_t comma = word.find(',');
    const std::optional<double> x =
        comma == std::string_view::npos ? std::nullopt : numberIn(word.substr(0, comma));
    const std::optional<double> y =
        comma == std::string_view::npos ? std::nullopt : numberIn(word.substr(comma + 1));
    if (!x || !y) {
        throw GeometryError(
            line, "'" + std::string(word.substr(0, 40)) + "' is no point x,y of two numbers");
    }
    // Tested before the casts below, since converting a double that an int cannot hold is
    // undefined.
    if (std::abs(*x) > kFarthest || std::abs(*y) > kFarthest) {
        throw GeometryError(line,
                            "'" + std::string(word.substr(0, 40)) + "' lies beyond any raster");
    }
    // Floor, not the cast's truncation, so that -0.5 falls in pixel -1 and not in pixel 0.
    return {static_cast<int>(std::floor(*x)), static_cast<int>(std::floor(*y))};
}

// The blank-separated words of a line, up to its comment.
std::vector<std::string_view> wordsOf(std::string_view text) {
    text = text.substr(0, text.find('#'));
    std::vector<std::string_view> words;
    constexpr std::string_view kBlanks = " \t\r\v\f";
    for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;) {
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(kBlanks, end);
    }
    return words;
}

std::vector<Segment> polylineOf(const std::vector<std::string_view>& words, std::size_t line) {
    std::vector<Pixel> pixels;
    for (const std::string_view word : words) {
        const Pixel pixel = pixelOf(word, line);
        // Only a repeat of the pixel just before is dropped, so a polyline may still return to its
        // start: "1.2,3 1.9,3.5 4,3" gives pixels (1,3) and (4,3), one segment.
        if (pixels.empty() || pixel != pixels.back()) {
            pixels.push_back(pixel);
        }
    }
    if (pixels.size() < 2) {
        throw GeometryError(line, "a polyline needs points in two pixels or more");
    }
    std::vector<Segment> segments;
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        segments.push_back({pixels[i - 1].x, pixels[i - 1].y, pixels[i].x, pixels[i].y});
    }
    return segments;
}

}  // namespace

GivenLines parseGeometry(std::string_view text) {
    GivenLines lines;
    std::size_t segments = 0;
    std::size_t number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so that errors name the line an editor shows.
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> words = wordsOf(text.substr(0, end));
        // Clamped because a last line without a newline has nothing after it to skip.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (words.empty()) {
            continue;
        }
        lines.push_back(polylineOf(words, number));
        segments += lines.back().size();
        if (segments > kMostGeometrySegments) {
            throw GeometryError(number, "more than " + std::to_string(kMostGeometrySegments) +
                                            " segments in all, more than a sweep keeps");
        }
    }
    if (lines.empty()) {
        throw GeometryError(number + 1, "no polyline in the file, only blanks and comments");
    }
    return lines;
}

std::optional<std::string> pointOutsideRaster(const GivenLines& lines) {
    for (const std::vector<Segment>& polyline : lines) {
        for (const Segment& s : polyline) {
            if (!insideRaster(s)) {
                // A segment from the first point to itself tests that point alone; if it passes,
                // the second is named.
                const bool first = !insideRaster({s.x1, s.y1, s.x1, s.y1});
                return "(" + std::to_string(first ? s.x1 : s.x2) + ", " +
                       std::to_string(first ? s.y1 : s.y2) + ")";
            }
        }
    }
    return std::nullopt;
}

// Needs at least one segment, as parseGeometry's result has, or the division is by zero. Extents 3
// and 4 average 3.5 and give 4.
int meanLength(const GivenLines& lines) {
    double sum = 0;
    std::size_t count = 0;
    for (const std::vector<Segment>& polyline : lines) {
        for (const Segment& s : polyline) {
            sum += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
            ++count;
        }
    }
    return std::max(1, static_cast<int>(std::lround(sum / static_cast<double>(count))));
}

}  // namespace zembrat
