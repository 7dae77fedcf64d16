/*
 * Answers whether an entry can draw a given segment or stroke, and does the arithmetic of dash
 * patterns. A stroke's verdict and its reason come from one chain of tests, whyNot, so a refusal
 * always has words to go with it. A segment is judged by direction alone, through isGentle.
 * Nothing here keeps state between calls.
 */
#include "primitives/stroke.h"

#include <algorithm>

#include "support/unreachable.h"

namespace zembrat {

// Even indexes are on, odd ones off: {3, 2} gives 5 steps, 3 of them on.
DashPeriod periodOf(const std::vector<int>& pattern) {
    DashPeriod period{0, 0};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        period.steps += pattern[i];
        period.on += i % 2 == 0 ? pattern[i] : 0;
    }
    return period;
}

bool onADash(int step, const std::vector<int>& pattern) {
    // The pattern's sum must be positive, as it is the divisor here; an empty pattern, a solid
    // line, must not reach this. With {3, 2}, step 8 leaves 3, which passes the first 3 and falls
    // in the gap.
    int into = step % periodOf(pattern).steps;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (into < pattern[i]) {
            return i % 2 == 0;
        }
        into -= pattern[i];
    }
    unreachable();
}

bool isGentle(const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    // A vertical line or a single point has dx 0 and is not gentle.
    return dx > 0 && dy >= 0 && dy <= dx;
}

Capabilities strokerCapabilities(bool antialiased) {
    return {.widestStroke = kAnyWidth,
            .dashes = true,
            .caps = {Cap::Butt, Cap::Square, Cap::Round},
            .joins = {Join::Miter, Join::Round, Join::Bevel},
            .antialiased = antialiased,
            .clips = true,
            .pathInOneCall = true};
}

bool Capabilities::draws(const Segment& segment) const {
    return directions == Directions::All || isGentle(segment);
}

bool Capabilities::draws(const Stroke& stroke) const {
    return !whyNot(stroke);
}

std::optional<std::string> Capabilities::whyNot(const Stroke& stroke) const {
    if (stroke.width < narrowestStroke) {
        // With a narrowest of 3, width 2 gets "from 3 px"; with 2, plain width 1 gets "wide lines
        // only".
        return narrowestStroke == 1 ? "a line is at least a pixel wide"
               : stroke.isWide()    ? "draws lines from " + std::to_string(narrowestStroke) + " px"
                                    : "draws wide lines only";
    }
    // One pixel wide through wide-line code it does not have.
    if (stroke.width > widestStroke || (stroke.isWide() && widestStroke == 1)) {
        return widestStroke == 1 ? "draws one-pixel lines only"
                                 : "draws lines up to " + std::to_string(widestStroke) + " px";
    }
    if (!stroke.dashes.empty() && !dashes) {
        return std::string("draws solid lines only");
    }
    if (std::ranges::find(caps, stroke.cap) == caps.end()) {
        return std::string("draws no ") + capName(stroke.cap) + " caps";
    }
    // A stroke that names no join passes, whatever joins the entry has.
    if (stroke.join && std::ranges::find(joins, *stroke.join) == joins.end()) {
        return std::string("draws no ") + joinName(*stroke.join) + " joins";
    }
    // The match is exact: an antialiased entry refuses an aliased stroke too.
    if (stroke.antialiased != antialiased) {
        return std::string(antialiased ? "draws antialiased lines only"
                                       : "draws aliased lines only");
    }
    return std::nullopt;
}

std::string Capabilities::text() const {
    std::string text = directions == Directions::All ? "all" : "gentle";
    // The order matters: an entry from 2 px to any width must read "wide only", and kAnyWidth must
    // be caught before it is printed as a number.
    text += widestStroke == 1           ? ", 1 px"
            : narrowestStroke > 1       ? ", wide only"
            : widestStroke == kAnyWidth ? ", wide"
                                        : ", to " + std::to_string(widestStroke) + " px";
    if (dashes) {
        text += ", dashes";
    }
    // Every wide line has butt ends: only the others are worth a word.
    std::string others;
    for (const Cap cap : caps) {
        if (cap != Cap::Butt) {
            others += (others.empty() ? "" : "/") + std::string(capName(cap));
        }
    }
    if (widestStroke > 1 && !others.empty()) {
        text += ", " + others + " caps";
    }
    if (!joins.empty()) {
        text += ", joins";
    }
    if (clips) {
        text += ", clips";
    }
    if (pathInOneCall) {
        text += ", paths";
    }
    if (manyToACall) {
        text += ", many lines a call";
    }
    return text;
}

}  // namespace zembrat
