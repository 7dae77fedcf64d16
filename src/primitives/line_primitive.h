#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zembrat {

// A segment between two pixels, given by their whole coordinates.
struct Segment {
    int x1;
    int y1;
    int x2;
    int y2;

    friend bool operator==(const Segment&, const Segment&) = default;
};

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
// the colour and everything else that a program sets once is set when it is made.
class LinePrimitive {
public:
    // Square, so that steep segments have the room of gentle ones.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 1024;

    virtual ~LinePrimitive() = default;

    // One line. The segment lies inside the raster.
    virtual void draw(const Segment& segment) = 0;
    // The same line this many times in a row: a sweep's timed batch.
    virtual void drawRepeatedly(const Segment& segment, int repetitions) {
        for (int i = 0; i < repetitions; ++i) {
            draw(segment);
        }
    }
    // Lines drawn in turn from the segments, cycling through them: a batch of varied lines.
    virtual void drawCycling(std::span<const Segment> segments, int lines) {
        for (int i = 0; i < lines; ++i) {
            draw(segments[static_cast<std::size_t>(i) % segments.size()]);
        }
    }
    // Every pixel back to the background.
    virtual void clear() = 0;
    virtual Coverage coverage() const = 0;
};

enum class PrimitiveKind { Method, Yardstick, Library };
const char* kindName(PrimitiveKind kind);

struct PrimitiveInfo {
    std::string name;  // as --primitives takes it
    PrimitiveKind kind;
    std::string libraryVersion;  // empty for our own code
    bool antialiased;
    // Draws only gentle segments (rising at most one in one) from left to right, as the
    // window's methods and the yardstick do; the others draw in every direction.
    bool gentleOnly;
};

struct PrimitiveEntry {
    PrimitiveInfo info;
    std::function<std::unique_ptr<LinePrimitive>()> make;
};

// Every primitive this build has: our methods, the yardstick, then the libraries found when it
// was configured.
std::vector<PrimitiveEntry> availablePrimitives();

// Every name a build can have, in that order.
const std::vector<std::string>& allPrimitiveNames();

}  // namespace zembrat
