#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/test_segment.h"
#include "support/names.h"

namespace zembrat {

// The lab's segments are the window's: one type, so that a method draws a lab segment as the
// window hands it over. Whole pixel coordinates of the two end points.
using Segment = TestSegment;

// How a wide line's ends are shaped.
enum class Cap { Butt, Square, Round };

inline constexpr std::array<Named<Cap>, 3> kCapNames{
    {{Cap::Butt, "butt"}, {Cap::Square, "square"}, {Cap::Round, "round"}}};

inline const char* capName(Cap cap) {
    return nameOf(kCapNames, cap);
}

// How a wide path's segments meet.
enum class Join { Miter, Round, Bevel };

inline constexpr std::array<Named<Join>, 3> kJoinNames{
    {{Join::Miter, "miter"}, {Join::Round, "round"}, {Join::Bevel, "bevel"}}};

inline const char* joinName(Join join) {
    return nameOf(kJoinNames, join);
}

// How a line is drawn. The default is the one-pixel solid line every entry draws.
struct Stroke {
    int width = 1;  // in pixels, across the line
    Cap cap = Cap::Butt;
    std::vector<int> dashes{};  // on, off, on, off... in pixels along the line; empty: solid
    bool antialiased = false;
    // Drawn as a wide line, a rectangle the width wide, even at width 1: a library with a thin
    // line (a hairline) of its own then draws through its wide-line code instead.
    bool wideLine = false;
    // How a wide path's segments meet; none: the library's own way.
    std::optional<Join> join{};

    bool isWide() const { return width > 1 || wideLine; }
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Which segments an entry draws.
enum class Directions {
    GentleLeftToRight,  // rising at most one row a column, from left to right
    All,
};

inline constexpr int kAnyWidth = std::numeric_limits<int>::max();

// The dashed workload's pattern, x11perf's: 3 pixels on, 2 off.
inline const std::vector<int> kDashPattern{3, 2};

// Whether the step along the major axis from the start (0 the start point) falls on a dash of
// the pattern (on, off, on, off... pixels), the pattern starting afresh at the start point.
bool onADash(int step, const std::vector<int>& pattern);
// A pattern's steps before it repeats, and how many of them fall on a dash.
struct DashPeriod {
    int steps;
    int on;
};
DashPeriod periodOf(const std::vector<int>& pattern);

// What an entry can draw, declared once where the entry is made: the lab plans its workloads
// from this alone.
struct Capabilities {
    Directions directions = Directions::All;
    int narrowestStroke = 1;  // above 1: draws wide lines only
    int widestStroke = 1;
    bool dashes = false;
    std::vector<Cap> caps{Cap::Butt};  // of wide strokes; butt among them
    std::vector<Join> joins{};         // of wide paths; none: each segment drawn apart
    bool antialiased = false;          // coverage 0-255, rather than set or not
    // Draws a batch's lines many to one call, so that one segment over and over would be
    // drawn once a call: such an entry is measured on sets of different segments only.
    bool manyToACall = false;
    // Takes segments reaching out of the raster, and draws the part inside.
    bool clips = false;
    // Draws a connected path of lines with one call of its library, not a call a line.
    bool pathInOneCall = false;
    // Its raster's pixels, in bytes; and whether the library lays out the rows itself, where
    // the lab can only record how far apart they lie, not choose it.
    int pixelBytes = 1;
    bool ownRows = false;

    bool draws(const Segment& segment) const;
    bool draws(const Stroke& stroke) const;
    // Why it cannot draw the stroke, in a few words; none where it can.
    std::optional<std::string> whyNot(const Stroke& stroke) const;
    // The stroke this entry draws a plain line with: its narrowest (one pixel but for a wide
    // line's own), solid, its own antialiasing.
    Stroke plainStroke() const { return {.width = narrowestStroke, .antialiased = antialiased}; }
    // What it can draw, in a few words: "all, wide, dashes, square/round caps"; "gentle, 1 px".
    std::string text() const;
};

// A full 2D stroker's: any width, the three caps and dash patterns, clipped to its raster, a
// path in one call.
Capabilities strokerCapabilities(bool antialiased);

// Rising at most one row a column (y grows downward), from left to right.
bool isGentle(const Segment& segment);

}  // namespace zembrat
