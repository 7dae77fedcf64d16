// A user's own lines read from text: what a polyline is, and what is refused, line by line.
#include "lab/geometry.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(Geometry, ReadsPolylinesIntoThePixelsTheirPointsFallIn) {
    // Points may be parted by several spaces or a tab, and a line with only blanks and a carriage
    // return counts as blank.
    const GivenLines lines = parseGeometry(
        "# a plot of two series\n"
        "10.5,20.5 30,20.9  31.99,40\t50,40.2  # the last point is pixel (50, 40)\n"
        "\n"
        "   \r\n"
        "0,0 0.7,0.2 3,4\r\n");
    ASSERT_EQ(lines.size(), 2U);
    // Coordinates are cut to their pixel, not rounded: 31.99 falls in column 31.
    EXPECT_EQ(lines[0],
              (std::vector<Segment>{{10, 20, 30, 20}, {30, 20, 31, 40}, {31, 40, 50, 40}}));
    EXPECT_EQ(lines[1], (std::vector<Segment>{{0, 0, 3, 4}})) << "(0.7, 0.2) is pixel (0, 0) again";
    // Lengths run along the major axis. Adding 2, half the count, rounds the mean: 63 / 4 is
    // 15.75, and 65 / 4 gives 16.
    EXPECT_EQ(meanLength(lines), (20 + 20 + 19 + 4 + 2) / 4);
    EXPECT_FALSE(pointOutsideRaster(lines));
    // Rounding goes down, not toward zero; otherwise -0.5 would land in column 0 and pass as
    // inside.
    EXPECT_EQ(pointOutsideRaster(parseGeometry("10,10 -0.5,3\n")), "(-1, 3)");
    EXPECT_EQ(pointOutsideRaster(parseGeometry("1030,10 20,3\n")), "(1030, 10)");
}

TEST(Geometry, RefusesALineThatIsNoPolylineNamingIt) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1,1 2,2\n3,3 x,4\n", "line 2: 'x,4' is no point x,y of two numbers"},
        {"1,1 2 3,3\n", "line 1: '2' is no point x,y of two numbers"},
        {"1,1 2,2,\n", "line 1: '2,2,' is no point x,y of two numbers"},
        {"1,1 nan,2\n", "line 1: 'nan,2' is no point x,y of two numbers"},
        {"1,1 1e300,2\n", "line 1: '1e300,2' lies beyond any raster"},
        {"# a comment\n5,5\n", "line 2: a polyline needs points in two pixels or more"},
        {"5,5 5.5,5.9\n", "line 1: a polyline needs points in two pixels or more"},
        {"# nothing\n\n", "line 3: no polyline in the file, only blanks and comments"},
        {"", "line 1: no polyline in the file, only blanks and comments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseGeometry(c.text);
            ADD_FAILURE() << "taken";
        } catch (const GeometryError& error) {
            // The whole message is compared, as its line number and quoted word are what lead a
            // user to the mistake.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Geometry, RefusesMoreSegmentsThanASweepKeeps) {
    std::string text;
    const std::string line = "1,1 2,2 1,1 2,2 1,1 2,2 1,1 2,2 1,1 2,2 1,1\n";  // 10 segments
    // The <= adds one line beyond the quotient, so the total exceeds the limit even if it is no
    // multiple of 10.
    for (std::size_t i = 0; i <= kMostGeometrySegments / 10; ++i) {
        text += line;
    }
    EXPECT_THROW(parseGeometry(text), GeometryError);
}

}  // namespace
}  // namespace zembrat
