/*
 * Checks the line sweep from its arithmetic up to its command line. Hand-computed numbers pin the
 * cost fit, the length at which one fit overtakes another, and the column-by-column pixel
 * accuracy. Real primitives are then drawn and judged: a segment goes to draw, the raster comes
 * back through coverage, and accuracyOf compares it with the same segment. The last tests run
 * whole sweeps through runReport and read back their text, JSON and PNG files. A primitive keeps
 * its raster between draws, so one that is reused has to be cleared first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <vector>

#include "primitives/line_primitive.h"
#include "report/accuracy.h"
#include "report/fit.h"
#include "report/report.h"
#include "report/sweep.h"

namespace zembrat {
namespace {

TEST(CostFit, RecoversAnExactLine) {
    const std::vector<double> pixels{2, 3, 6, 11, 101, 801};
    std::vector<double> ns;
    for (const double p : pixels) {
        // With no noise, 2 pixels cost 6 ns and 801 cost 1204.5 ns, so both coefficients must come
        // back to within rounding.
        ns.push_back(3 + 1.5 * p);
    }
    const CostFit fit = fitCost(pixels, ns);
    EXPECT_NEAR(fit.fixedNs, 3, 1e-9);
    EXPECT_NEAR(fit.perPixelNs, 1.5, 1e-12);
    EXPECT_NEAR(fit.r2, 1, 1e-12);
}

TEST(CostFit, StaysCloseThroughNoise) {
    // Alternately 2% over and under the line: the fixed cost must survive the long lines.
    const std::vector<double> pixels{2, 3, 6, 11, 21, 51, 101, 201, 401, 801};
    std::vector<double> ns;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Even positions are 2% high and odd ones 2% low: 2 pixels cost 11.22 ns instead of 11,
        // and 801 cost 402.29 instead of 410.5. That last error, 8.21 ns, is nearly as large as
        // the fixed cost itself, yet the fit may miss the fixed cost by no more than 0.5.
        ns.push_back((10 + 0.5 * pixels[i]) * (i % 2 == 0 ? 1.02 : 0.98));
    }
    const CostFit fit = fitCost(pixels, ns);
    EXPECT_NEAR(fit.fixedNs, 10, 0.5);
    EXPECT_NEAR(fit.perPixelNs, 0.5, 0.02);
    EXPECT_GT(fit.r2, 0.99);
    // The scatter has to show in r2: exactly 1 would claim a perfect fit for samples that lie off
    // the line.
    EXPECT_LT(fit.r2, 1);
}

TEST(CostFit, LengthAboveWhichOneIsFaster) {
    struct Case {
        CostFit contender;
        CostFit other;
        std::string expected;
    };
    // The fits are in pixels but the expected text is a length, and a line of length n has n + 1
    // pixels. In the first case (10 - 2) / (1.0 - 0.8) = 40 pixels, which is length 39; in the
    // second 37.5 pixels is length 36.5, so 36 is the last whole length at which the contender is
    // not ahead. The last gives 472 / 0.125 = 3776 pixels, length 3775.
    const Case cases[] = {
        {{10, 0.8, 1}, {2, 1.0, 1}, "39"},        // equal at 40 pixels: faster from 40 on
        {{10, 0.8, 1}, {2.5, 1.0, 1}, "36"},      // equal at 37.5 pixels
        {{1, 0.8, 1}, {2, 1.0, 1}, "always"},     // ahead from the start
        {{1, 1.2, 1}, {2, 1.0, 1}, "never"},      // ahead only for short lines
        {{5, 1.0, 1}, {2, 1.0, 1}, "never"},      // parallel, behind
        {{1, 1.0, 1}, {2, 1.0, 1}, "always"},     // parallel, ahead
        {{474, 0.25, 1}, {2, 0.375, 1}, "3775"},  // a large fixed cost needs a long line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fasterAbove(c.contender, c.other).text(), c.expected)
            << c.contender.fixedNs << " + " << c.contender.perPixelNs << "/px against "
            << c.other.fixedNs << " + " << c.other.perPixelNs << "/px";
    }
}

// A blank coverage of the primitives' raster, with these pixels set.
Coverage coverageWith(const std::vector<std::pair<int, int>>& pixels) {
    // The vector's sized constructor fills the raster with zeros, which is what makes it blank.
    Coverage coverage{LinePrimitive::kWidth, LinePrimitive::kHeight,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(LinePrimitive::kWidth) *
                                                LinePrimitive::kHeight)};
    for (const auto& [x, y] : pixels) {
        // Pixels are stored row after row, so (x, y) sits at y * width + x. The index is not
        // checked: the caller's pixels must lie inside the raster.
        coverage.values[static_cast<std::size_t>(y * coverage.width + x)] = 255;
    }
    return coverage;
}

TEST(Accuracy, IdealRowsAreTheNearestOrBothAtATie) {
    // At column 11 the line is at row 10.5, as near to row 10 as to row 11, so both are ideal
    // there; at column 12 it is at 11 exactly.
    const Segment segment{10, 10, 14, 12};  // half a row a column: ties in every other one
    const std::vector<std::vector<int>> expected{{10}, {10, 11}, {11}, {11, 12}, {12}};
    for (int x = 10; x <= 14; ++x) {
        EXPECT_EQ(idealRows(segment, x), expected[static_cast<std::size_t>(x - 10)]) << x;
    }
    // The columns on either side of the tie at 20: column 19 is at row 0.475 and rounds down,
    // column 21 is at 0.525 and rounds up.
    EXPECT_EQ(idealRows({0, 0, 40, 1}, 19), std::vector<int>{0});
    EXPECT_EQ(idealRows({0, 0, 40, 1}, 21), std::vector<int>{1});
}

TEST(Accuracy, CountsHandMadePixelSets) {
    const Segment segment{10, 10, 14, 12};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        int missing;
        int extra;
        bool endPointDrawn;
    };
    // A column is missing when none of its ideal pixels is set, so either row satisfies a tie, but
    // setting both makes the second one extra. A pixel in the wrong row counts twice, as in "a row
    // off": column 10 lacks row 10 and has row 11 for nothing. With no pixels at all, each of the
    // five columns is missing.
    const Case cases[] = {
        {"ideal, lower at ties", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 0, 0, true},
        {"ideal, upper at ties", {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}, 0, 0, true},
        {"end point left out", {{10, 10}, {11, 10}, {12, 11}, {13, 11}}, 1, 0, false},
        {"both rows at a tie",
         {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 12}},
         0,
         1,
         true},
        {"a stray pixel", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {40, 40}}, 0, 1, true},
        {"a row off", {{10, 11}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 1, 1, true},
        {"nothing", {}, 5, 0, false},
    };
    for (const Case& c : cases) {
        const Accuracy accuracy = accuracyOf(coverageWith(c.pixels), segment);
        EXPECT_EQ(accuracy.missing, c.missing) << c.what;
        EXPECT_EQ(accuracy.extra, c.extra) << c.what;
        EXPECT_EQ(accuracy.endPointDrawn, c.endPointDrawn) << c.what;
        // Stray pixels count as touched too. The size of the list is the right number only as long
        // as no case names a pixel twice.
        EXPECT_EQ(accuracy.touched, static_cast<int>(c.pixels.size())) << c.what;
    }
}

PrimitiveEntry entryNamed(const std::string& name) {
    for (const PrimitiveEntry& entry : availablePrimitives()) {
        if (entry.info.name == name) {
            return entry;
        }
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with an
    // empty entry.
    ADD_FAILURE() << "no primitive " << name;
    return {};
}

TEST(Accuracy, OfOurMethods) {
    struct Case {
        const char* name;
        int missing;
        bool endPointDrawn;
    };
    // The traditional method leaves out its end pixel, which is its one missing column. The others
    // miss nothing, and none of the four may set a pixel off the ideal rows.
    for (const Case& c : {Case{"digital", 0, true}, Case{"real", 0, true}, Case{"plain", 0, true},
                          Case{"traditional", 1, false}}) {
        const auto line = entryNamed(c.name).make();
        line->draw(kAccuracySegment);
        const Accuracy accuracy = accuracyOf(line->coverage(), kAccuracySegment);
        EXPECT_EQ(accuracy.missing, c.missing) << c.name;
        EXPECT_EQ(accuracy.extra, 0) << c.name;
        EXPECT_EQ(accuracy.endPointDrawn, c.endPointDrawn) << c.name;
    }
}

TEST(Primitives, EachDrawsItsStartPixelAndStaysNearItsSegment) {
    const std::vector<PrimitiveEntry> primitives = availablePrimitives();
    // A fatal check, because the loop below would pass without testing anything if the list were
    // empty.
    ASSERT_GE(primitives.size(), 6U) << "our methods, the yardstick and Qt are always there";
    const std::vector<std::string>& names = allPrimitiveNames();
    for (const PrimitiveEntry& entry : primitives) {
        SCOPED_TRACE(entry.info.name);
        EXPECT_NE(std::find(names.begin(), names.end(), entry.info.name), names.end());
        const auto line = entry.make();
        // cairo's butt caps leave the one-pixel diagonal of length 1 without its start pixel,
        // so that segment is held only to staying near.
        for (const Segment& s : {kAccuracySegment, sweepSegment(800),
                                 Segment{0, 0, LinePrimitive::kWidth - 1, 255}, sweepSegment(1)}) {
            // The same object draws all four segments. Without this, pixels of the previous
            // segment would be reported as far from the present one.
            line->clear();
            line->draw(s);
            const Coverage coverage = line->coverage();
            ASSERT_EQ(coverage.values.size(),
                      static_cast<std::size_t>(LinePrimitive::kWidth) * LinePrimitive::kHeight);
            if (s.x2 - s.x1 > 1) {
                EXPECT_NE(coverage.at(s.x1, s.y1), 0) << "start (" << s.x1 << ", " << s.y1 << ")";
            }
            // Antialiasing may shade a neighbour of the segment's box, nothing further.
            for (int y = 0; y < coverage.height; ++y) {
                for (int x = 0; x < coverage.width; ++x) {
                    // The segment's bounding box, widened by one pixel on each side. It takes the
                    // start as the smaller corner, so a segment added to the list must not run
                    // left or towards lower rows.
                    const bool near =
                        x >= s.x1 - 1 && x <= s.x2 + 1 && y >= s.y1 - 1 && y <= s.y2 + 1;
                    if (!near && coverage.at(x, y) != 0) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") far from the segment";
                        // One far pixel ends the whole test, which avoids a failure message for
                        // each further one; the primitives after this one then go unchecked.
                        return;
                    }
                }
            }
        }
        line->clear();
        const Coverage cleared = line->coverage();
        EXPECT_TRUE(std::all_of(cleared.values.begin(), cleared.values.end(),
                                [](std::uint8_t value) { return value == 0; }));
    }
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the report inside the test process with both streams captured in strings. The arguments
// start with the first real one, not with a program name.
Outcome report(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runReport(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

TEST(Sweep, OptionErrorsAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The messages are only the beginnings of what is printed, which is why some stop in the
    // middle of a list. Lengths are counted after dropping repeats: 10,10 is one length, and a
    // line cannot be fitted through a single one.
    const Case cases[] = {
        {{"sweep", "--lengths", "0,5"}, "--lengths: Value 0 not in range 1 to 1000"},
        {{"sweep", "--lengths", "5,1001"}, "--lengths: Value 1001 not in range 1 to 1000"},
        {{"sweep", "--lengths", "10"}, "--lengths needs two different lengths or more"},
        {{"sweep", "--lengths", "10,10"}, "--lengths needs two different lengths or more"},
        {{"sweep", "--primitives", "skia"}, "--primitives: skia not in {traditional,real,"},
        {{"sweep", "--rounds", "0"}, "--rounds: Value 0 not in range 1 to 10000"},
        {{"sweep", "--format", "pdf"}, "--format: pdf not in {table,json,csv,markdown}"},
        {{"sweep", "--plot", ""}, "--plot needs a file name"},
        {{"sweep", "--pixels", "/dev/null"}, "'/dev/null' is not a regular file; --pixels"},
        {{"sweep", "--zoom", "2"}, "The following arguments were not expected: 2 --zoom"},
        {{"--rounds", "2", "sweep"}, "give sweep its options after the word sweep"},
    };
    for (const Case& c : cases) {
        // Takes the second argument as the label, so each case needs at least two.
        SCOPED_TRACE(c.arguments[1]);
        const Outcome outcome = report(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        // Searching backwards from position 0 can match only there, so this asks whether the text
        // starts with the message.
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.message, 0), 0U) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(Sweep, ListsWhatThisBuildHas) {
    const Outcome outcome = report({"sweep", "--list"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const PrimitiveEntry& entry : availablePrimitives()) {
        EXPECT_NE(outcome.out.find(entry.info.name), std::string::npos) << entry.info.name;
    }
    EXPECT_NE(outcome.out.find("Qt 6"), std::string::npos);
}

TEST(Sweep, JsonHasAPointPerLengthAFitAndTheAccuracy) {
    // One round without warm-up keeps the run short. The sweep array follows the order of
    // --primitives, and the fixed indices below rely on it: 0 is plain, 1 digital, 2 traditional.
    const Outcome outcome =
        report({"sweep", "--lengths", "1,20,400", "--primitives", "plain,digital,traditional",
                "--rounds", "1", "--warmup", "0", "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out));
    EXPECT_EQ(document["schema"].toInt(), 2);
    EXPECT_EQ(document["settings"]["lengths"].toArray(), (QJsonArray{1, 20, 400}));
    EXPECT_EQ(document["context"]["version"].toString(), ZEMBRAT_VERSION);
    const QJsonArray sweep = document["sweep"].toArray();
    ASSERT_EQ(sweep.size(), 3);
    EXPECT_EQ(sweep[0]["name"].toString(), "plain");
    EXPECT_EQ(sweep[0]["kind"].toString(), "yardstick");
    // A default QJsonValue is null, while looking up an absent key gives undefined, which is not
    // equal to it. The key must therefore be there, with null as its value.
    EXPECT_EQ(sweep[1]["digital_faster_above"], QJsonValue()) << "not against itself";
    EXPECT_EQ(sweep[2]["library_version"].toString().left(4), "AGG ");
    for (const QJsonValue& primitive : sweep) {
        const QJsonArray points = primitive["points"].toArray();
        ASSERT_EQ(points.size(), 3);
        EXPECT_EQ(points[2]["length"].toInt(), 400);
        EXPECT_EQ(points[2]["pixels"].toInt(), 401);
        // Even a single round must separate 401 pixels from the 2 of length 1.
        EXPECT_GT(points[2]["median_ns"].toDouble(), points[0]["median_ns"].toDouble());
        EXPECT_GT(primitive["fit"]["per_pixel_ns"].toDouble(), 0);
        // Checks the type because toInt would turn an absent key into a plausible 0.
        EXPECT_TRUE(primitive["accuracy"]["missing"].isDouble());
    }
    EXPECT_EQ(sweep[2]["accuracy"]["missing"].toInt(), 1);
    EXPECT_FALSE(sweep[2]["accuracy"]["end_point_drawn"].toBool());
}

// Pixels that are not the picture's background.
int inkedPixels(const QImage& image) {
    // The corner pixel stands for the background, so a picture with something drawn in that corner
    // would be counted wrongly.
    const QRgb background = image.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return inked;
}

TEST(Sweep, DrawsTheChartAndThePixelPicture) {
    QTemporaryDir folder;
    const std::string plot = QDir(folder.path()).filePath("lab.png").toStdString();
    const std::string pixels = QDir(folder.path()).filePath("pixels.png").toStdString();
    const Outcome outcome =
        report({"sweep", "--lengths", "1,100", "--primitives", "digital,qt", "--rounds", "1",
                "--warmup", "0", "--plot", plot, "--pixels", pixels});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const std::string& path : {plot, pixels}) {
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << path;
        // More than one pixel in a hundred must differ from the background: for the 1100 by 700
        // chart, more than 7700.
        EXPECT_GT(inkedPixels(image), image.width() * image.height() / 100) << path << " is blank";
    }
    EXPECT_EQ(QImage(QString::fromStdString(plot)).size(), QSize(1100, 700));
}

}  // namespace
}  // namespace zembrat
