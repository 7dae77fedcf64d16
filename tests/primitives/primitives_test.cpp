#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "primitives/every_entry.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

// The entries this test can make: those that draw on an X server only where one is open (the
// test run under xvfb-run makes them too).
std::vector<PrimitiveEntry> makeablePrimitives() {
    const char* display = std::getenv("DISPLAY");
    std::vector<PrimitiveEntry> entries = everyEntry();
    if (display == nullptr || *display == '\0') {
        std::erase_if(entries, [](const PrimitiveEntry& e) { return e.info.needsXDisplay; });
    }
    return entries;
}

TEST(Primitives, EachDrawsItsStartPixelAndStaysNearItsSegment) {
    const std::vector<PrimitiveEntry> primitives = makeablePrimitives();
    ASSERT_GE(primitives.size(), 6U) << "our methods, the yardsticks and Qt are always there";
    for (const PrimitiveEntry& entry : primitives) {
        SCOPED_TRACE(entry.info.name);
        const auto line = entry.make({});
        const Stroke stroke = entry.info.capabilities.plainStroke();
        // cairo's butt caps leave the one-pixel diagonal of length 1 without its start pixel,
        // so that segment is held only to staying near.
        // The lab's long gentle segments, corner to corner, and the shortest diagonal.
        for (const Segment& s :
             {Segment{50, 150, 450, 160}, Segment{16, 100, 816, 120},
              Segment{0, 0, LinePrimitive::kWidth - 1, 255}, Segment{16, 100, 17, 101}}) {
            line->clear();
            line->draw(s, stroke);
            const Coverage coverage = line->coverage();
            ASSERT_EQ(coverage.values.size(),
                      static_cast<std::size_t>(LinePrimitive::kWidth) * LinePrimitive::kHeight);
            // tiny-skia's hairline between pixel centres rounds its ends half a pixel on, a tie
            // at each end: its start is then the next pixel along.
            if (s.x2 - s.x1 > 1) {
                EXPECT_TRUE(coverage.at(s.x1, s.y1) != 0 || coverage.at(s.x1 + 1, s.y1) != 0)
                    << "start (" << s.x1 << ", " << s.y1 << ")";
            }
            // Antialiasing may shade a neighbour of the segment's box, nothing further.
            int far = 0;
            for (int y = 0; y < coverage.height; ++y) {
                for (int x = 0; x < coverage.width; ++x) {
                    const bool near =
                        x >= s.x1 - 1 && x <= s.x2 + 1 && y >= s.y1 - 1 && y <= s.y2 + 1;
                    far += !near && coverage.at(x, y) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(far, 0) << "pixels far from (" << s.x1 << ", " << s.y1 << ")-(" << s.x2
                              << ", " << s.y2 << ")";
        }
        line->clear();
        const Coverage cleared = line->coverage();
        EXPECT_TRUE(std::all_of(cleared.values.begin(), cleared.values.end(),
                                [](std::uint8_t value) { return value == 0; }));
    }
}

// Pixels touched by one and not the other.
long touchedApart(const Coverage& a, const Coverage& b) {
    long apart = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        apart += (a.values[i] != 0) != (b.values[i] != 0) ? 1 : 0;
    }
    return apart;
}

long touchedIn(const Coverage& coverage) {
    return std::ranges::count_if(coverage.values, [](std::uint8_t value) { return value != 0; });
}

long inkIn(const Coverage& coverage) {
    return std::accumulate(coverage.values.begin(), coverage.values.end(), 0L);
}

// However an entry draws a batch (repeating one segment, cycling through a set, a hundred
// lines to a stroke), it sets the pixels its lines set one by one, the last few lines of a
// batch that is not a multiple of its groups among them.
TEST(Primitives, BatchesSetThePixelsTheirLinesSetOneByOne) {
    // More lines than a stroke takes, each its own and apart from the others (where lines
    // cross in one path, cairo's tessellation moves pixels on their edges), in every
    // direction, so that none left out can hide.
    std::vector<Segment> any;
    std::vector<Segment> gentle;
    for (int i = 0; i < 103; ++i) {
        const int x = 10 + 90 * (i % 11);
        const int y = 10 + 90 * (i / 11);
        const int dx = (i % 4 < 2 ? 1 : -1) * (i % 3 == 0 ? 70 : 20);
        const int dy = (i % 2 == 0 ? 1 : -1) * (i % 3 == 0 ? 20 : 70);
        any.push_back({x + 35 - dx / 2, y + 35 - dy / 2, x + 35 + dx / 2, y + 35 + dy / 2});
        gentle.push_back({x, y, x + 70, y + i % 40});
    }
    for (const PrimitiveEntry& entry : makeablePrimitives()) {
        SCOPED_TRACE(entry.info.name);
        const Capabilities& can = entry.info.capabilities;
        const std::vector<Segment>& set = can.directions == Directions::All ? any : gentle;
        const auto line = entry.make({});
        line->clear();
        for (const Segment& s : set) {
            line->draw(s, can.plainStroke());
        }
        const Coverage oneByOne = line->coverage();
        line->clear();
        line->drawCycling(set, can.plainStroke(), static_cast<int>(set.size()));
        if (can.antialiased) {
            // Many lines to a path, cairo's scan converter moves a few faint edge pixels; a
            // line left out would take hundreds.
            EXPECT_LE(touchedApart(line->coverage(), oneByOne), touchedIn(oneByOne) / 200);
        } else {
            EXPECT_EQ(line->coverage().values, oneByOne.values);
        }
        line->clear();
        line->drawRepeatedly(set.front(), can.plainStroke(), 251);
        const Coverage repeated = line->coverage();
        line->clear();
        line->draw(set.front(), can.plainStroke());
        EXPECT_EQ(touchedApart(repeated, line->coverage()), 0);
    }
}

// What an entry's capabilities claim, it draws: a wide line is wide, a dashed one has gaps, a
// segment half out of the raster is drawn where it is inside (and nowhere else), a path is its
// segments. An entry that took a stroke and drew its one-pixel line would fail here.
TEST(Primitives, EachDrawsTheStrokesItsCapabilitiesClaim) {
    const Segment segment{100, 100, 500, 200};
    for (const PrimitiveEntry& entry : makeablePrimitives()) {
        SCOPED_TRACE(entry.info.name);
        const Capabilities& can = entry.info.capabilities;
        const auto line = entry.make({});
        const auto drawing = [&line](const Segment& s, const Stroke& stroke) {
            line->clear();
            line->draw(s, stroke);
            return line->coverage();
        };
        const auto touchedBy = [&drawing](const Segment& s, const Stroke& stroke) {
            return touchedIn(drawing(s, stroke));
        };
        const long thin = 401;  // the one-pixel line's pixels
        if (can.widestStroke >= 8) {
            const Stroke wide{.width = 8, .antialiased = can.antialiased, .wideLine = true};
            EXPECT_GT(touchedBy(segment, wide), 6 * thin);
            // A wide line one pixel wide, through the wide-line code, is about as thin as the
            // thin line: on this segment its rectangle holds 500 pixel centres, a column where
            // the line passes near halfway between two rows holding both.
            if (!can.antialiased) {
                const long touched = touchedBy(segment, {.antialiased = false, .wideLine = true});
                EXPECT_GE(touched, thin * 19 / 20);
                EXPECT_LE(touched, thin * 4 / 3);
            }
        }
        if (can.dashes) {
            const Stroke dashed{
                .width = can.narrowestStroke, .dashes = {3, 2}, .antialiased = can.antialiased};
            // Ink, not pixels touched: an antialiased dash shades half the pixel past each end.
            const long solid = inkIn(drawing(segment, can.plainStroke()));
            const long gaps = inkIn(drawing(segment, dashed));
            EXPECT_GT(gaps, solid * 2 / 5);
            EXPECT_LT(gaps, solid * 4 / 5);
        }
        if (can.clips) {
            // Half of each beyond an edge: its other half drawn, a neighbour's shade at most.
            for (const Segment& s : {Segment{-300, 500, 300, 520}, Segment{700, 724, 720, 1324}}) {
                const long drawn = touchedBy(s, can.plainStroke());
                EXPECT_GT(drawn, 290 * can.narrowestStroke) << s.x1 << "," << s.y1;
                EXPECT_LT(drawn, 3 * 320 * can.narrowestStroke);
            }
        }
        if (!can.antialiased && can.narrowestStroke == 1) {
            // A path of three segments sets their pixels, but for a few at the corners.
            const std::vector<Segment> path{
                {100, 100, 300, 150}, {300, 150, 200, 400}, {200, 400, 600, 380}};
            line->clear();
            for (const Segment& s : path) {
                line->draw(s, can.plainStroke());
            }
            const Coverage oneByOne = line->coverage();
            line->clear();
            line->drawPath(path, can.plainStroke());
            EXPECT_LE(touchedApart(line->coverage(), oneByOne), 6);
        }
    }
}

// The names --primitives takes and the documents carry: each once, in the characters a command
// line and a CSV cell take without quoting.
// Every entry takes the pitch it is given, whatever its pixels' size, and draws the same pixels
// on it as on the default one: a row stepped by the width rather than the pitch would not.
// An entry whose library lays out its own rows keeps them, and says so.
TEST(Primitives, DrawTheSamePixelsWhateverThePitchAndSayWhichTheyHave) {
    constexpr int kAsked = 4096 + 3 * 64 + 4;
    for (const PrimitiveEntry& entry : makeablePrimitives()) {
        SCOPED_TRACE(entry.info.name);
        const Capabilities& can = entry.info.capabilities;
        const auto byDefault = entry.make({});
        const auto asked = entry.make(RowPitch{kAsked});
        if (!can.ownRows) {
            EXPECT_EQ(byDefault->pitchBytes(), LinePrimitive::kWidth * can.pixelBytes + 64);
            EXPECT_EQ(asked->pitchBytes(), kAsked);
        } else if (const std::optional<int> own = byDefault->pitchBytes()) {
            EXPECT_EQ(asked->pitchBytes(), own) << "its own rows, asked or not";
            EXPECT_GE(*own, LinePrimitive::kWidth * can.pixelBytes);
        }
        const Stroke stroke = can.plainStroke();
        for (const Segment& s : {Segment{50, 150, 450, 160}, Segment{300, 20, 340, 1000}}) {
            if (!can.draws(s)) {
                continue;
            }
            for (LinePrimitive* line : {byDefault.get(), asked.get()}) {
                line->clear();
                line->draw(s, stroke);
            }
            EXPECT_EQ(asked->coverage().values, byDefault->coverage().values)
                << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
        }
    }
}

TEST(Primitives, NamesAreUniqueAndPlain) {
    std::vector<std::string> names;
    for (const PrimitiveEntry& entry : everyEntry()) {
        names.push_back(entry.info.name);
    }
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::ranges::all_of(name, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        })) << name;
        EXPECT_EQ(std::ranges::count(names, name), 1) << name;
    }
}

TEST(Capabilities, SayWhichSegmentsAndStrokesAnEntryDraws) {
    const Capabilities gentle{.directions = Directions::GentleLeftToRight};
    const Capabilities wide{.widestStroke = kAnyWidth,
                            .dashes = true,
                            .caps = {Cap::Butt, Cap::Round},
                            .antialiased = false};
    struct Case {
        Segment segment;
        bool gentleDraws;
    };
    for (const Case& c :
         {Case{{0, 0, 10, 3}, true}, Case{{0, 0, 10, 10}, true}, Case{{10, 3, 0, 0}, false},
          Case{{0, 3, 10, 0}, false}, Case{{0, 0, 3, 10}, false}, Case{{5, 5, 5, 5}, false}}) {
        EXPECT_EQ(gentle.draws(c.segment), c.gentleDraws)
            << c.segment.x1 << "," << c.segment.y1 << "-" << c.segment.x2 << "," << c.segment.y2;
        EXPECT_TRUE(wide.draws(c.segment));
    }
    const Stroke plain = gentle.plainStroke();
    EXPECT_TRUE(gentle.draws(plain));
    EXPECT_FALSE(gentle.draws(Stroke{.width = 2}));
    EXPECT_FALSE(gentle.draws(Stroke{.dashes = {3, 2}}));
    EXPECT_FALSE(gentle.draws(Stroke{.antialiased = true}));
    EXPECT_TRUE(wide.draws(Stroke{.width = 8, .cap = Cap::Round, .dashes = {3, 2}}));
    EXPECT_FALSE(wide.draws(Stroke{.width = 8, .cap = Cap::Square}));
    EXPECT_FALSE(wide.draws(Stroke{.width = 0}));
    EXPECT_EQ(gentle.text(), "gentle, 1 px");
    EXPECT_EQ(wide.text(), "all, wide, dashes, round caps");
}

}  // namespace
}  // namespace zembrat
