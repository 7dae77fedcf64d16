#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "primitives/stroke.h"

namespace zembrat {

// How much of each pixel a primitive's line covers, 0 (untouched) to 255, row by row.
struct Coverage {
    int width;
    int height;
    std::vector<std::uint8_t> values;

    std::uint8_t at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// A line primitive drawing into a raster of its own, the way its library is usually called:
// the colour and everything else that a program sets once is set when it is made. It is only
// ever handed segments and strokes its entry's capabilities say it draws.
class LinePrimitive {
public:
    // Square, so that steep segments have the room of gentle ones.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 1024;

    virtual ~LinePrimitive() = default;

    // One line. The segment lies inside the raster, unless the entry clips.
    virtual void draw(const Segment& segment, const Stroke& stroke) = 0;
    // A connected path: each segment starts where the one before it ended. A library that
    // draws a path with one call draws it so.
    virtual void drawPath(std::span<const Segment> path, const Stroke& stroke) {
        for (const Segment& segment : path) {
            draw(segment, stroke);
        }
    }
    // The same line this many times in a row: a sweep's timed batch.
    virtual void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) {
        for (int i = 0; i < repetitions; ++i) {
            draw(segment, stroke);
        }
    }
    // Lines drawn in turn from the segments, cycling through them: a batch of varied lines.
    virtual void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) {
        for (int i = 0; i < lines; ++i) {
            draw(segments[static_cast<std::size_t>(i) % segments.size()], stroke);
        }
    }
    // Every pixel back to the background.
    virtual void clear() = 0;
    virtual Coverage coverage() const = 0;
    // How far apart in bytes its raster's rows lie, as they are: given, or the library's own;
    // none where the lab cannot see them (an X server's pixmap).
    virtual std::optional<int> pitchBytes() const = 0;
    // Where another process draws its lines (an X server), the CPU time that process has had,
    // in ns; none where it draws them itself, or that process's time cannot be read.
    virtual std::optional<double> drawingProcessCpuNs() const { return std::nullopt; }
};

// How far apart in bytes the rows of the rasters are laid out, decided once for a sweep and
// given to every entry as it is made. By default a row's pixels and one cache line more: rows
// stay 64-byte aligned but lie an odd number of cache lines apart (1088 bytes for a byte a
// pixel, 4160 for four), so that a steep line's pixels fall into every cache set. Rows a power
// of two apart would put them all into a few, and a steep line would cost what the memory
// makes it, not the code.
struct RowPitch {
    static constexpr int kDefaultPadding = 64;
    std::optional<int> asked;  // bytes

    int bytesFor(int pixelBytes) const {
        return asked.value_or(LinePrimitive::kWidth * pixelBytes + kDefaultPadding);
    }
};

// The coverage of black ink drawn on white in a raster of four-byte pixels, rows pitch bytes
// apart: how far each pixel's red fell. `red` is the first pixel's red byte.
inline Coverage coverageOfInkOnWhite(const std::uint8_t* red, std::ptrdiff_t pitch) {
    Coverage coverage{LinePrimitive::kWidth, LinePrimitive::kHeight, {}};
    coverage.values.reserve(std::size_t{LinePrimitive::kWidth} * LinePrimitive::kHeight);
    for (int y = 0; y < LinePrimitive::kHeight; ++y) {
        const std::uint8_t* row = red + y * pitch;
        for (int x = 0; x < LinePrimitive::kWidth; ++x) {
            coverage.values.push_back(static_cast<std::uint8_t>(255 - row[4 * x]));
        }
    }
    return coverage;
}

// A connected path's vertices in a library's own point type, for its one call: the first
// segment's start, then every segment's end. Kept out of line, so that its loop lies where the
// function starts rather than wherever the caller's code puts it.
template <typename Point, typename MakePoint>
[[gnu::noinline]] void pathVertices(std::span<const Segment> path, std::vector<Point>& vertices,
                                    MakePoint makePoint) {
    vertices.resize(path.size() + 1);
    vertices.front() = makePoint(path.front().x1, path.front().y1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        vertices[i + 1] = makePoint(path[i].x2, path[i].y2);
    }
}

enum class PrimitiveKind { Method, Yardstick, Library, Plugin };

inline constexpr std::array<Named<PrimitiveKind>, 4> kPrimitiveKindNames{
    {{PrimitiveKind::Method, "method"},
     {PrimitiveKind::Yardstick, "yardstick"},
     {PrimitiveKind::Library, "library"},
     {PrimitiveKind::Plugin, "plugin"}}};

inline const char* kindName(PrimitiveKind kind) {
    return nameOf(kPrimitiveKindNames, kind);
}

struct PrimitiveInfo {
    std::string name;  // as --primitives takes it
    PrimitiveKind kind;
    std::string libraryVersion;  // "cairo 1.16.0"; a plugin's own version; empty for our code
    Capabilities capabilities;
    std::string pluginPath{};    // the shared object a plugin was loaded from; empty for the rest
    bool needsXDisplay = false;  // draws on an X server's pixmap: made only where one is open
    std::string module{};        // the library module it came from; empty for the rest
};

struct PrimitiveEntry {
    PrimitiveInfo info;
    std::function<std::unique_ptr<LinePrimitive>(const RowPitch& pitch)> make;
};

}  // namespace zembrat
