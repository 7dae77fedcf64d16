#include "lab/pixel_survey.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <span>

namespace zembrat {

namespace {

constexpr std::uint32_t kSurveySeed = 20261214;
constexpr int kLongest = 400;
constexpr int kUntiedMajor = 399;
constexpr int kUntiedMinor = 100;
// Room about each segment for whatever an entry sets beside it, so that no segment's pixels
// land in another's place.
constexpr int kMargin = 3;

// Where a segment lies in the sheets it is drawn on: many to a raster, each in a place of its
// own, so that reading the raster back once serves all of them.
struct Place {
    std::size_t sheet;
    int x;  // the place's top left corner
    int y;
    int width;
    int height;
};

int width(const Segment& s) {
    return std::abs(s.x2 - s.x1) + 1 + 2 * kMargin;
}

int height(const Segment& s) {
    return std::abs(s.y2 - s.y1) + 1 + 2 * kMargin;
}

// Shelves of places, tallest first, each sheet filled before the next is begun.
std::vector<Place> packed(std::span<const Segment> segments) {
    std::vector<std::size_t> order(segments.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::greater{},
                             [&](std::size_t i) { return height(segments[i]); });
    std::vector<Place> places(segments.size());
    Place next{0, 0, 0, 0, 0};
    int shelf = 0;
    for (const std::size_t i : order) {
        const int w = width(segments[i]);
        const int h = height(segments[i]);
        if (next.x + w > LinePrimitive::kWidth) {
            next = {next.sheet, 0, next.y + shelf, 0, 0};
            shelf = 0;
        }
        if (next.y + h > LinePrimitive::kHeight) {
            next = {next.sheet + 1, 0, 0, 0, 0};
        }
        places[i] = {next.sheet, next.x, next.y, w, h};
        next.x += w;
        shelf = std::max(shelf, h);
    }
    return places;
}

// The segment moved so that its corner nearest the origin lies at (x, y) plus the margin.
Segment movedTo(const Segment& s, int x, int y) {
    const int dx = x + kMargin - std::min(s.x1, s.x2);
    const int dy = y + kMargin - std::min(s.y1, s.y2);
    return {s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy};
}

Coverage cropped(const Coverage& sheet, const Place& place) {
    Coverage crop{place.width, place.height, {}};
    crop.values.reserve(static_cast<std::size_t>(place.width) * place.height);
    for (int y = place.y; y < place.y + place.height; ++y) {
        const auto row = sheet.values.begin() + static_cast<std::ptrdiff_t>(y) * sheet.width;
        crop.values.insert(crop.values.end(), row + place.x, row + place.x + place.width);
    }
    return crop;
}

// Each segment's own place read back, after drawing every segment of every sheet.
std::vector<Coverage> drawnInPlace(LinePrimitive& primitive, const Stroke& stroke,
                                   std::span<const Segment> segments,
                                   std::span<const Place> places) {
    std::vector<Coverage> crops(segments.size());
    const std::size_t sheets =
        places.empty() ? 0 : std::ranges::max(places, {}, &Place::sheet).sheet + 1;
    for (std::size_t sheet = 0; sheet < sheets; ++sheet) {
        primitive.clear();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (places[i].sheet == sheet) {
                primitive.draw(movedTo(segments[i], places[i].x, places[i].y), stroke);
            }
        }
        const Coverage drawn = primitive.coverage();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (places[i].sheet == sheet) {
                crops[i] = cropped(drawn, places[i]);
            }
        }
    }
    primitive.clear();
    return crops;
}

// A step along a segment's major axis, from its first end point: the pixel nearest the exact
// line; at an exact tie, the other one as near, which lies toward the end point; and where the
// line passes within kNearTie of halfway, the pixel on the other side.
struct Step {
    Pixel nearest;
    std::optional<Pixel> tie;
    std::optional<Pixel> nearTie;
};

// Fixed-point arithmetic with 6 or 8 bits of fraction rounds a line that passes this close to
// halfway either way: a matter of precision, not of bias.
constexpr long kNearTieParts = 64;  // within 1/64 px

std::vector<Step> stepsOf(const Segment& s) {
    const long dx = s.x2 - s.x1;
    const long dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const long major = std::abs(steep ? dy : dx);
    const long minor = std::abs(steep ? dx : dy);
    const int majorSign = (steep ? dy : dx) < 0 ? -1 : 1;
    const int minorSign = (steep ? dx : dy) < 0 ? -1 : 1;
    const auto pixel = [&](long t, long offset) {
        const int along = static_cast<int>(t) * majorSign;
        const int across = static_cast<int>(offset) * minorSign;
        return steep ? Pixel{s.x1 + across, s.y1 + along} : Pixel{s.x1 + along, s.y1 + across};
    };
    std::vector<Step> steps;
    for (long t = 0; t <= major; ++t) {
        // The exact line lies q + r / (2 major) pixels across at step t.
        const long q = major == 0 ? 0 : t * minor / major;
        const long r = major == 0 ? 0 : 2 * (t * minor % major);
        Step& step = steps.emplace_back(Step{pixel(t, r > major ? q + 1 : q), {}, {}});
        if (r == major) {
            step.tie = pixel(t, q + 1);
        } else if (kNearTieParts * std::abs(r - major) < 2 * major) {
            step.nearTie = pixel(t, r < major ? q + 1 : q);
        }
    }
    return steps;
}

// Whether anything is set in the column (or, steep, the row) of this step.
bool anySetAcross(const Coverage& drawn, const Pixel& step, bool steep) {
    const int across = steep ? drawn.width : drawn.height;
    for (int m = 0; m < across; ++m) {
        if ((steep ? drawn.at(m, step.y) : drawn.at(step.x, m)) != 0) {
            return true;
        }
    }
    return false;
}

// One segment's pixels, as drawn from its first end point, against the nearest ones.
void tally(OctantPixels& octant, const Coverage& drawn, const Segment& s) {
    const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
    const std::vector<Step> steps = stepsOf(s);
    std::vector<bool> allowed(drawn.values.size(), false);
    const auto allow = [&](const Pixel& p) {
        allowed[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(drawn.width) +
                static_cast<std::size_t>(p.x)] = true;
    };
    const auto isSet = [&drawn](const Pixel& p) { return drawn.at(p.x, p.y) != 0; };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        allow(step.nearest);
        if (step.tie) {
            allow(*step.tie);
            ++octant.ties;
            octant.tiesTowardStart += isSet(step.nearest) && !isSet(*step.tie) ? 1 : 0;
            octant.tiesTowardEnd += !isSet(step.nearest) && isSet(*step.tie) ? 1 : 0;
            octant.wrongPixels += isSet(step.nearest) && isSet(*step.tie) ? 1 : 0;
        }
        if (step.nearTie && !isSet(step.nearest) && isSet(*step.nearTie)) {
            allow(*step.nearTie);
            ++octant.nearTiesOtherWay;
            continue;
        }
        if (isSet(step.nearest) || (step.tie && isSet(*step.tie))) {
            continue;
        }
        if (i == 0) {
            ++octant.startsLeftOut;
        } else if (i + 1 == steps.size()) {
            ++octant.endsLeftOut;
        } else if (!anySetAcross(drawn, step.nearest, steep)) {
            ++octant.wrongPixels;
        }
    }
    for (std::size_t i = 0; i < drawn.values.size(); ++i) {
        octant.wrongPixels += drawn.values[i] != 0 && !allowed[i] ? 1 : 0;
    }
}

void worsen(std::optional<CoverageQuality>& worst, const CoverageQuality& one) {
    CoverageQuality all = worst.value_or(CoverageQuality{});
    all.worsen(one);
    worst = all;
}

}  // namespace

OctantPixels allOctants(const std::array<OctantPixels, kOctantNames.size()>& octants) {
    OctantPixels total;
    for (const OctantPixels& o : octants) {
        total.segments += o.segments;
        total.wrongPixels += o.wrongPixels;
        total.ties += o.ties;
        total.tiesTowardStart += o.tiesTowardStart;
        total.tiesTowardEnd += o.tiesTowardEnd;
        total.nearTiesOtherWay += o.nearTiesOtherWay;
        total.startsLeftOut += o.startsLeftOut;
        total.endsLeftOut += o.endsLeftOut;
        total.differingBothWays += o.differingBothWays;
        if (o.quality) {
            worsen(total.quality, *o.quality);
        }
    }
    return total;
}

std::vector<Segment> surveySegments() {
    std::vector<Segment> segments;
    for (const bool steep : {false, true}) {
        for (const int majorSign : {1, -1}) {
            for (const int minorSign : {1, -1}) {
                const int major = majorSign * kUntiedMajor;
                const int minor = minorSign * kUntiedMinor;
                segments.push_back(steep ? Segment{0, 0, minor, major}
                                         : Segment{0, 0, major, minor});
            }
        }
    }
    std::mt19937 random(kSurveySeed);
    std::uniform_int_distribution<int> octant(0, 7);
    std::uniform_int_distribution<int> length(1, kLongest);
    for (int i = 0; i < kSurveySegments; ++i) {
        const int which = octant(random);
        const int major = length(random);
        const int minor = std::uniform_int_distribution<int>(0, major)(random);
        const int majorSigned = (which & 2) != 0 ? -major : major;
        const int minorSigned = (which & 1) != 0 ? -minor : minor;
        segments.push_back((which & 4) != 0 ? Segment{0, 0, minorSigned, majorSigned}
                                            : Segment{0, 0, majorSigned, minorSigned});
    }
    return segments;
}

std::array<OctantPixels, kOctantNames.size()> surveyPixels(LinePrimitive& primitive,
                                                           const Capabilities& can) {
    std::vector<Segment> forth;
    std::ranges::copy_if(surveySegments(), std::back_inserter(forth),
                         [&can](const Segment& s) { return can.draws(s); });
    std::vector<Segment> back;
    if (can.directions == Directions::All) {
        std::ranges::transform(forth, std::back_inserter(back), reversed);
    }
    const std::vector<Place> places = packed(forth);
    const Stroke stroke = can.plainStroke();
    const std::vector<Coverage> drawnForth = drawnInPlace(primitive, stroke, forth, places);
    const std::vector<Coverage> drawnBack = drawnInPlace(primitive, stroke, back, places);
    std::array<OctantPixels, kOctantNames.size()> octants{};
    for (std::size_t i = 0; i < forth.size(); ++i) {
        OctantPixels& octant = octants[octantOf(forth[i])];
        ++octant.segments;
        const Segment local = movedTo(forth[i], 0, 0);
        if (can.antialiased) {
            worsen(octant.quality, coverageQualityOf(drawnForth[i], local));
        } else {
            tally(octant, drawnForth[i], local);
        }
        if (!back.empty()) {
            octant.differingBothWays += drawnForth[i].values != drawnBack[i].values ? 1 : 0;
            if (can.antialiased) {
                worsen(octant.quality, coverageQualityOf(drawnBack[i], reversed(local)));
            }
        }
    }
    return octants;
}

}  // namespace zembrat
