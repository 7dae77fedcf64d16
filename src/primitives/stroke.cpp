#include "primitives/stroke.h"

#include <algorithm>

namespace zembrat {

bool isGentle(const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    return dx > 0 && dy >= 0 && dy <= dx;
}

bool Capabilities::draws(const Segment& segment) const {
    return directions == Directions::All || isGentle(segment);
}

bool Capabilities::draws(const Stroke& stroke) const {
    return stroke.width >= 1 && stroke.width <= widestStroke && (stroke.dashes.empty() || dashes) &&
           std::ranges::find(caps, stroke.cap) != caps.end() && stroke.antialiased == antialiased;
}

std::string Capabilities::text() const {
    std::string text = directions == Directions::All ? "all" : "gentle";
    text += widestStroke == 1           ? ", 1 px"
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
    if (manyToACall) {
        text += ", many lines a call";
    }
    return text;
}

}  // namespace zembrat
