/*
 * Drives the sweep subcommand through report(), which takes a list of arguments and gives back an
 * exit status and the text of both output streams, then reads that text as JSON, CSV or a table.
 * Measured times differ from run to run, so times are held only to signs, order or number format,
 * while pixel counts, settings, order of entries and lists of what was left out are held to exact
 * values. Most runs ask for one round and no warm-up to stay short. The tests of default rounds
 * and of counting arguments run no sweep: they call parseCommandLine() and look at the
 * SweepOptions it returns. Files go to a temporary folder that is removed when its test ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/report_fixture.h"
#include "lab/workload.h"
#include "primitives/every_entry.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

using testing::Outcome;
using testing::report;

// A refused option must give status 2, a message that opens standard error and nothing at all on
// standard output, so a script reading the output never sees half a result.
TEST(Sweep, OptionErrorsAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        // What must follow the program's name on standard error. It is matched as a prefix, so it
        // may stop partway, as the skia case does before the list of primitives, which depends on
        // the build.
        std::string message;
    };
    const Case cases[] = {
        {{"sweep", "--lengths", "0,5"}, "--lengths: Value 0 not in range 1 to 1000"},
        {{"sweep", "--lengths", "5,1001"}, "--lengths: Value 1001 not in range 1 to 1000"},
        {{"sweep", "--lengths", "10"}, "--lengths needs two different lengths or more"},
        {{"sweep", "--lengths", "10,10"}, "--lengths needs two different lengths or more"},
        {{"sweep", "--primitives", "skia"},
         "--primitives: there is no skia (there are traditional,"},
        {{"sweep", "--rounds", "0"}, "--rounds: Value 0 not in range 1 to 10000"},
        {{"sweep", "--format", "pdf"}, "--format: pdf not in {table,json,csv,markdown,html}"},
        {{"sweep", "--plot", ""}, "--plot needs a file name"},
        {{"sweep", "--pixels", "/dev/null"}, "'/dev/null' is not a regular file; --pixels"},
        {{"sweep", "--zoom", "2"}, "The following arguments were not expected: --zoom 2"},
        {{"--rounds", "2", "sweep"}, "options go after the subcommand: give sweep its options"},
        {{"sweep", "--plot", "--quiet"}, "--plot needs a value, not the option --quiet"},
        {{"sweep", "--output", "--quiet", "--list"},
         "--output needs a value, not the option --quiet"},
        {{"sweep", "--counter", "instructions", "--normalise"},
         "--normalise divides times by the speed reference; counts need none"},
        {{"sweep", "--width", "3"}, "--width is for --workload random, wide, polyline or chart"},
        {{"sweep", "--workload", "wide", "--cap", "round"},
         "--cap is for --workload random, polyline or chart"},
        {{"sweep", "--workload", "random", "--width", "3", "--join", "round"},
         "--join is for the paths of --workload polyline or chart"},
        {{"sweep", "--workload", "chart", "--join", "bevel"},
         "--join shapes wide lines: give --width above 1"},
        {{"sweep", "--label", "v1\x1b[2J"}, "--label: not 1 to 80 printable characters"},
        {{"sweep", "--counter", "instructions", "--time-limit", "10"},
         "--time-limit times rounds; counts take one"},
        {{"sweep", "--workload", "chart", "--dash", "3,2,1"},
         "--dash takes pixels on and off in pairs"},
        {{"sweep", "--workload", "chart", "--dash", "3,0"},
         "--dash: Value 0 not in range 1 to 255"},
        {{"sweep", "--workload", "chart", "--width", "3", "--join", "sharp"},
         "--join: sharp not in {miter,round,bevel}"},
        {{"sweep", "--workload", "wide", "--width", "0"}, "--width: Value 0 not in range 1 to 64"},
        {{"sweep", "--workload", "wide", "--width", "3,65"},
         "--width: Value 65 not in range 1 to 64"},
    };
    for (const Case& c : cases) {
        // The second word is the trace label, so a case needs at least two arguments. It is
        // usually the option at fault; where the options come before the subcommand it is just
        // "2".
        SCOPED_TRACE(c.arguments[1]);
        const Outcome outcome = report(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test: the result is 0 on a match and npos otherwise. A warning printed ahead
        // of the message would fail it.
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.message, 0), 0U) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(Sweep, ListsWhatThisBuildHas) {
    const Outcome outcome = report({"sweep", "--list"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The names come from the registry itself, so a newly registered primitive is checked here
    // with no change to the test.
    for (const PrimitiveEntry& entry : everyEntry()) {
        EXPECT_NE(outcome.out.find(entry.info.name), std::string::npos) << entry.info.name;
    }
    EXPECT_NE(outcome.out.find("Qt 6"), std::string::npos);
}

TEST(Sweep, ListFollowsFormatAndOutputAndRepeatsAreDropped) {
    const Outcome json =
        report({"sweep", "--list", "--primitives", "digital,digital,plain", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out));
    EXPECT_EQ(document["document"].toString(), "primitives");
    // The three names asked for hold digital twice. Dropping the repeat leaves digital at index 0
    // and plain at index 1, which the checks below rely on.
    const QJsonArray primitives = document["primitives"].toArray();
    ASSERT_EQ(primitives.size(), 2) << "digital once";
    EXPECT_EQ(primitives[0]["name"].toString(), "digital");
    EXPECT_EQ(primitives[1]["kind"].toString(), "yardstick");

    QTemporaryDir folder;
    const std::string csv = QDir(folder.path()).filePath("list.csv").toStdString();
    const Outcome written = report({"sweep", "--list", "--format", "csv", "--output", csv});
    ASSERT_EQ(written.status, 0) << written.err;
    // With --output the list goes to the file alone; standard output stays empty.
    EXPECT_EQ(written.out, "");
    // Only the header is fixed. The rows below it depend on the primitives in the build.
    EXPECT_TRUE(
        testing::contentsOf(csv).startsWith("name,kind,library_version,antialiased,chart,draws\n"));
}

// Runs a sweep at its cheapest, one round without warm-up, and parses its JSON. The caller's
// arguments come after the fixed ones, so they must not give --rounds, --warmup or --format again.
QJsonDocument sweepJson(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"sweep", "--rounds", "1", "--warmup", "0", "--format", "json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const Outcome outcome = report(all);
    // An ASSERT would not compile here, because it returns no value from the function. After a
    // failure the text is still parsed; if it is not JSON the document is null, its look-ups give
    // undefined values, and the caller's own checks then fail without a crash.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out));
}

TEST(Sweep, JsonHasAPointPerLengthAFitAndTheAccuracy) {
    const QJsonDocument document =
        sweepJson({"--lengths", "1,20,400", "--primitives", "plain,digital,traditional"});
    EXPECT_EQ(document["schema"].toInt(), 4);
    EXPECT_EQ(document["document"].toString(), "sweep");
    EXPECT_EQ(document["settings"]["lengths"].toArray(), (QJsonArray{1, 20, 400}));
    EXPECT_EQ(document["settings"]["workload"].toString(), "varied");
    // Primitives keep the order they were asked in, and the sweep array follows it: index 0 is
    // plain, 1 is digital and 2 is traditional in the checks below.
    EXPECT_EQ(document["settings"]["primitives"].toArray(),
              (QJsonArray{"plain", "digital", "traditional"}))
        << "each once, in the order asked";
    EXPECT_EQ(document["settings"]["seed"].toInteger(), 20261214);
    EXPECT_EQ(document["context"]["version"].toString(), ZEMBRAT_VERSION);
    EXPECT_GT(document["speed_reference"]["median_ns"].toDouble(), 0);
    // Drift compares the speed reference between rounds, so a single round has to give exactly
    // zero.
    EXPECT_EQ(document["speed_reference"]["drift_pct"].toDouble(), 0) << "one round";
    const QJsonArray sweep = document["sweep"].toArray();
    ASSERT_EQ(sweep.size(), 3);
    EXPECT_EQ(sweep[0]["name"].toString(), "plain");
    EXPECT_EQ(sweep[0]["kind"].toString(), "yardstick");
    // Digital is the entry the others are compared with, so plain has a verdict here and digital
    // itself has null.
    EXPECT_TRUE(sweep[0]["against_digital"]["faster"].isString());
    EXPECT_TRUE(sweep[1]["against_digital"].isNull()) << "not against itself";
    EXPECT_EQ(sweep[2]["library_version"].toString().left(4), "AGG ");
    for (const QJsonValue& primitive : sweep) {
        const QJsonArray points = primitive["points"].toArray();
        ASSERT_EQ(points.size(), 3);
        EXPECT_EQ(points[2]["length"].toInt(), 400);
        // Length counts steps and both ends are counted, so 400 steps make 401 pixels. The figure
        // is nominal: it is the same for traditional, although its accuracy below shows that it
        // leaves out end points.
        EXPECT_EQ(points[2]["pixels"].toInt(), 401);
        EXPECT_GE(points[0]["lines_per_batch"].toInt(), 100);
        // Times are noisy after one round, but 401 pixels against 2 is a gap wide enough for the
        // order to hold.
        EXPECT_GT(points[2]["median_ns"].toDouble(), points[0]["median_ns"].toDouble());
        const QJsonValue fit = primitive["fit"];
        EXPECT_GE(fit["fixed_ns"].toDouble(), 0) << "a cost is never negative";
        EXPECT_GE(fit["per_pixel_ns"].toDouble(), 0);
        EXPECT_EQ(fit["per_pixel_ns_ci95"].toArray().size(), 2);
        EXPECT_TRUE(fit["max_relative_residual"].isDouble());
    }
    // Null means the question does not arise, which is different from false. Plain draws gentle
    // segments in one direction only, so there are no two ways to compare.
    EXPECT_TRUE(sweep[0]["accuracy"]["same_both_ways"].isNull()) << "gentle only: one way";
    // As many pixels are missing as there are segments, 16 of each, which is one end point for
    // each segment.
    EXPECT_EQ(sweep[2]["accuracy"]["missing"].toInt(), 16) << "AGG leaves out every end point";
    EXPECT_EQ(sweep[2]["accuracy"]["segments"].toInt(), 16);
    EXPECT_FALSE(sweep[2]["accuracy"]["end_point_drawn"].toBool());
}

TEST(Sweep, RanksFastestFirstAtTheLengthsAskedWhichAreMeasuredToo) {
    const QJsonDocument document =
        sweepJson({"--lengths", "10,20,40", "--at", "15,40", "--primitives", "real,digital,plain"});
    // A length given to --at is measured even if --lengths lacks it. Here 15 is added in its
    // sorted place, and 40, which is in both lists, appears once.
    EXPECT_EQ(document["settings"]["lengths"].toArray(), (QJsonArray{10, 15, 20, 40}));
    const QJsonArray rankings = document["ranking"].toArray();
    ASSERT_EQ(rankings.size(), 2);
    EXPECT_EQ(rankings[0]["workload"].toString(), "varied");
    EXPECT_EQ(rankings[0]["length"].toInt(), 15);
    EXPECT_EQ(rankings[1]["length"].toInt(), 40);
    for (const QJsonValue ranking : rankings) {
        const QJsonArray entries = ranking["entries"].toArray();
        ASSERT_EQ(entries.size(), 3);
        // The fastest entry is divided by its own time, so the ratio is exactly 1 and can be
        // compared without a tolerance.
        EXPECT_EQ(entries[0]["times_fastest"].toDouble(), 1);
        // Starts at 1 because each entry is compared with the one before it; times may be equal
        // but must not fall.
        for (qsizetype i = 1; i < entries.size(); ++i) {
            EXPECT_GE(entries[i]["ns_per_line"].toDouble(),
                      entries[i - 1]["ns_per_line"].toDouble());
            const QJsonArray interval = entries[i]["times_fastest_ci95"].toArray();
            ASSERT_EQ(interval.size(), 2);
            EXPECT_LE(interval[0].toDouble(), entries[i]["times_fastest"].toDouble());
        }
        // The floating-point method costs several times the integer ones a pixel.
        EXPECT_EQ(entries[2]["primitive"].toString(), "real");
        // Being last is not enough: the gap to the entry before must also be clear enough not to
        // be reported as a tie.
        EXPECT_FALSE(entries[2]["tied_with_previous"].toBool());
    }
}

// The longest line of the text, in characters.
std::size_t widestLine(const std::string& text) {
    std::size_t widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Counting bytes would make a line with characters outside ASCII look too wide. A µ is two
        // bytes in UTF-8 but one unit in a QString, which is close to the columns it takes on a
        // terminal.
        widest = std::max(widest, static_cast<std::size_t>(QString::fromStdString(line).size()));
    }
    return widest;
}

TEST(Sweep, TablesOfSweepAndRunFitEightyColumnsUnlessAskedWide) {
    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("table.txt").toStdString();
    // Takes its arguments by value because it adds to them. All calls share one path, so each
    // reads its table back into a string before the next run writes there.
    const auto tableOf = [&path](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--output", path, "--rounds", "1", "--warmup", "0"});
        EXPECT_EQ(report(arguments).status, 0);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    // Every entry, whose names and notes the narrow table must fit; any two show --wide.
    const std::string everyEntry = tableOf({"sweep", "--lengths", "10,20,40"});
    EXPECT_LE(widestLine(everyEntry), 80U) << everyEntry;
    // There is no subcommand in these arguments, so this is the table of the ordinary run, held to
    // the same 80 columns.
    EXPECT_LE(widestLine(tableOf({"--mode", "short"})), 80U);
    EXPECT_GT(widestLine(tableOf(
                  {"sweep", "--lengths", "10,20,40", "--primitives", "digital,runs", "--wide"})),
              80U)
        << "every column side by side";
}

TEST(Sweep, CsvHasARowPerEntryAndLength) {
    const Outcome outcome =
        report({"sweep", "--lengths", "10,20,40", "--primitives", "digital,qt", "--workload",
                "slopes", "--format", "csv", "--rounds", "1", "--warmup", "0"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    std::string header;
    std::getline(lines, header);
    // Later columns are left open. The comma at the end of the expected text makes sure that
    // median_ns is a whole column name and not the start of a longer one.
    EXPECT_TRUE(
        header.starts_with("name,family,width,kind,library_version,antialiased,length,pixels,"
                           "lines_per_batch,median_ns,"))
        << header;
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    // Digital at four slopes and qt at five make 9 entries, and 9 times three lengths is 27 rows.
    ASSERT_EQ(rows.size(), 27U) << "digital at four slopes, qt at five, three lengths each";
    // The lengths of one entry stand together, so rows 0 to 2 are digital at slope 1/40 for 10, 20
    // and 40. The empty field after "method" is the library version, which digital does not have.
    EXPECT_TRUE(rows[0].starts_with("digital,1/40,1,method,,false,10,11,")) << rows[0];
    EXPECT_TRUE(rows[2].starts_with("digital,1/40,1,method,,false,40,41,")) << rows[2];
}

TEST(Sweep, NormalisedTablesKeepTheirSignificantDigitsAndSayWhatARefIs) {
    const Outcome outcome = report({"sweep", "--normalise", "--lengths", "10,20,40", "--primitives",
                                    "digital,plain", "--rounds", "1", "--warmup", "0", "--wide"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // A line of a few pixels costs a few thousandths of the reference.
    EXPECT_EQ(outcome.out.find(" 0.0 "), std::string::npos) << outcome.out;
    // Looks for a value with three significant digits after two zeros: 0.00412 matches, 0.004 does
    // not. Rounding to a fixed number of decimals would lose these digits, and at one decimal
    // would print the 0.0 ruled out above.
    EXPECT_TRUE(std::regex_search(outcome.out, std::regex(R"( 0\.00[1-9][0-9]{2}\b)")))
        << outcome.out;
    EXPECT_NE(outcome.out.find("one ref is the speed reference's time"), std::string::npos);
}

TEST(Sweep, SlopesTableGivesEachEntrysAccuracyOnce) {
    const Outcome outcome =
        report({"sweep", "--workload", "slopes", "--lengths", "10,20,40", "--primitives",
                "digital,qt", "--rounds", "1", "--warmup", "0", "--wide"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::size_t accuracies = 0;
    // Counts how often the accuracy text occurs. Each search starts one character past the last
    // hit, since starting at the hit itself would find it again for ever.
    for (std::size_t at = 0; (at = outcome.out.find("0 extra, end drawn", at)) != std::string::npos;
         ++at) {
        ++accuracies;
    }
    // Nine entries are measured, so an accuracy repeated for each slope would give 9 here and not
    // 2.
    EXPECT_EQ(accuracies, 2U) << "digital's and qt's, not one a slope\n" << outcome.out;
}

TEST(Sweep, TwoLengthsGiveNoFitAndSayWhy) {
    const Outcome outcome = report({"sweep", "--lengths", "5,50", "--primitives", "digital,plain",
                                    "--rounds", "1", "--warmup", "0"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The table has to explain the gap in words; the JSON below shows it as null.
    EXPECT_NE(outcome.out.find("No fits: a fit needs three lengths or more."), std::string::npos)
        << outcome.out;
    const QJsonDocument document =
        sweepJson({"--lengths", "5,50", "--primitives", "digital,plain"});
    EXPECT_TRUE(document["sweep"][0]["fit"].isNull());
    // Index 1 is plain, which does get a comparison with digital when there are three lengths.
    // With two it has no fit, and the comparison is null as well.
    EXPECT_TRUE(document["sweep"][1]["against_digital"].isNull());
}

TEST(Sweep, WorkloadsAndNormalisedTimes) {
    const QJsonDocument slopes = sweepJson({"--workload", "slopes", "--lengths", "10,20,40",
                                            "--primitives", "digital,qt", "--normalise"});
    EXPECT_TRUE(slopes["settings"]["normalise"].toBool());
    const QJsonArray entries = slopes["sweep"].toArray();
    // The entries go primitive by primitive: digital takes indexes 0 to 3 and qt 4 to 8, so the
    // last one is qt at slope 8.
    ASSERT_EQ(entries.size(), 9) << "digital at four slopes, qt at five";
    EXPECT_EQ(entries[0]["family"].toString(), "1/40");
    EXPECT_EQ(entries[8]["family"].toString(), "8");
    EXPECT_TRUE(entries[8]["against_digital"].isNull()) << "no digital entry at slope 8";
    EXPECT_TRUE(entries[0]["points"][0]["median_ref"].isDouble());
    // Normalising changes the key as well as the value: median_ref takes the place of median_ns,
    // which is absent and not merely null. A reader of the JSON therefore cannot mistake one unit
    // for the other.
    EXPECT_TRUE(entries[0]["points"][0]["median_ns"].isUndefined());
    EXPECT_TRUE(entries[0]["fit"]["per_pixel_ref"].isDouble());
    // Digital is dropped at one slope only, so the note names that slope. For the random workload
    // below it is dropped altogether, and the note names no slope.
    EXPECT_EQ(slopes["left_out"].toArray(),
              QJsonArray{"digital at slope 8: draws gentle segments only"});

    const QJsonDocument random =
        sweepJson({"--workload", "random", "--lengths", "10,20,40", "--primitives", "digital,qt"});
    EXPECT_EQ(random["sweep"].toArray().size(), 1);
    EXPECT_EQ(random["left_out"].toArray(), QJsonArray{"digital: draws gentle segments only"});

    // When the workload suits none of the primitives asked for, there is no empty report: the run
    // fails with status 2, like a wrong option.
    const Outcome nothing = report({"sweep", "--workload", "random", "--primitives", "plain"});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_NE(nothing.err.find("nothing to measure"), std::string::npos) << nothing.err;
}

// A wide sweep: an entry a width, each with its stroke and the pixels it sets against the ideal
// rectangle, named by its width wherever it is named. Width 1 is a wide line one pixel wide.
TEST(Sweep, WideLinesAreMeasuredAWidthAtATimeAndHeldToTheRectangle) {
    const QJsonDocument wide = sweepJson({"--workload", "wide", "--width", "8,3,3,1", "--lengths",
                                          "10,20,40", "--primitives", "runs-wide,runs,qt"});
    // The widths 8,3,3,1 come back sorted and with the repeat dropped.
    EXPECT_EQ(wide["settings"]["widths"].toArray(), (QJsonArray{1, 3, 8}));
    const QJsonArray entries = wide["sweep"].toArray();
    ASSERT_EQ(entries.size(), 5) << "runs-wide at 3 and 8 px, qt at 1, 3 and 8 px";
    // The two widths of runs-wide come first, at indexes 0 and 1, so index 2 is qt at its smallest
    // width.
    EXPECT_EQ(entries[2]["family"].toString(), "1 px");
    EXPECT_TRUE(entries[2]["stroke"]["wide_line"].toBool());
    // A wide line covers length times width, here 10 by 1. A thin line of the same length counts
    // 11, because it includes both end points.
    EXPECT_EQ(entries[2]["points"][0]["pixels"].toInt(), 10) << "length by width";
    EXPECT_EQ(entries[0]["name"].toString(), "runs-wide");
    EXPECT_EQ(entries[0]["family"].toString(), "3 px");
    EXPECT_EQ(entries[1]["family"].toString(), "8 px");
    EXPECT_EQ(entries[1]["stroke"]["width"].toInt(), 8);
    EXPECT_EQ(entries[1]["points"][0]["pixels"].toInt(), 80) << "length by width";
    EXPECT_TRUE(entries[0]["accuracy"].isNull()) << "it draws no one-pixel line";
    EXPECT_EQ(entries[1]["stroke_pixels"]["missing"].toInt(), 0);
    EXPECT_EQ(entries[1]["stroke_pixels"]["extra"].toInt(), 0);
    // The bound is 51200 less 160, or 51040 pixels. It shows that the zeros for missing and extra
    // come from comparing a large area and not an empty one.
    EXPECT_GT(entries[1]["stroke_pixels"]["ideal"].toInt(), 16 * 400 * 8 - 16 * 10);
    // Runs-wide loses a single width and is named with it; runs can draw none of these as wide
    // lines and is left out as a whole.
    EXPECT_EQ(wide["left_out"].toArray(), (QJsonArray{"runs-wide at 1 px: draws lines from 2 px",
                                                      "runs: draws one-pixel lines only"}));
    // Only qt was measured at 1 px. The first ranking is for 3 px, the smallest width at which two
    // entries can be compared.
    EXPECT_EQ(wide["ranking"][0]["family"].toString(), "3 px");

    const Outcome table =
        report({"sweep", "--workload", "wide", "--width", "3", "--lengths", "10,20,40",
                "--primitives", "runs-wide", "--rounds", "1", "--warmup", "0", "--wide"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("wide 3 px, 10 px"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("runs-wide 3 px"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Wide: butt ends"), std::string::npos) << table.out;
}

TEST(Sweep, DashedClippedAndPolylineWorkloadsSayWhoWasLeftOut) {
    const QJsonDocument dashed = sweepJson(
        {"--workload", "dashed", "--lengths", "10,20,40", "--primitives", "runs,digital"});
    ASSERT_EQ(dashed["sweep"].toArray().size(), 1);
    EXPECT_EQ(dashed["sweep"][0]["stroke"]["dashes"].toArray(), (QJsonArray{3, 2}));
    EXPECT_EQ(dashed["sweep"][0]["stroke_pixels"]["missing"].toInt(), 0);
    // Three pixels on and two off over steps 0 to 10: steps 0 to 2, 5 to 7 and 10 are on, which
    // makes 3 + 3 + 1 = 7.
    EXPECT_EQ(dashed["sweep"][0]["points"][0]["pixels"].toInt(), 7) << "11 steps, 7 on a dash";
    EXPECT_EQ(dashed["left_out"].toArray(), QJsonArray{"digital: draws solid lines only"});

    // The floor clips too: the part inside the raster is all it plans.
    const QJsonDocument clipped = sweepJson(
        {"--workload", "clipped", "--lengths", "10,20,40", "--primitives", "runs,limit,digital"});
    ASSERT_EQ(clipped["sweep"].toArray().size(), 2);
    EXPECT_EQ(clipped["sweep"][1]["name"].toString(), "limit");
    EXPECT_EQ(clipped["left_out"].toArray(), QJsonArray{"digital: draws gentle segments only"});

    const QJsonDocument polyline =
        sweepJson({"--workload", "polyline", "--lengths", "10,20,40", "--primitives", "runs"});
    // A path of kPathVertices points has one line fewer than points, so a batch made of whole
    // paths has a line count that divides evenly by that number.
    EXPECT_EQ(polyline["sweep"][0]["points"][0]["lines_per_batch"].toInt() % (kPathVertices - 1),
              0);
}

// The processes and rounds a workload takes unless asked: fewer where its batches are many or
// long; what is asked for stands.
TEST(Sweep, EachWorkloadHasItsOwnRoundsByDefault) {
    struct Case {
        std::vector<std::string> arguments;
        int processes;
        int rounds;
    };
    const Case cases[] = {
        {{"sweep"}, 5, 12},
        {{"sweep", "--workload", "wide"}, 3, 8},
        {{"sweep", "--workload", "polyline"}, 3, 6},
        {{"sweep", "--workload", "polyline", "--rounds", "7", "--processes", "2"}, 2, 7},
    };
    for (const Case& c : cases) {
        // Asking for SweepOptions throws if the command line was parsed as another subcommand, so
        // that mistake fails the test too.
        const auto sweep = std::get<SweepOptions>(parseCommandLine(c.arguments));
        EXPECT_EQ(sweep.sweep.processes, c.processes) << c.arguments.size();
        EXPECT_EQ(sweep.sweep.rounds, c.rounds) << c.arguments.size();
    }
}

// A counting process's arguments say what is measured, and the same however it was said: a
// count moves with the very length of the command line a process parses.
TEST(Sweep, CountingArgumentsSayWhatIsMeasuredAndNothingElse) {
    using Words = std::vector<std::string>;
    // Gives the arguments for a counting process as sweep would build them. The counter option is
    // added at the end because options have to follow the subcommand.
    const auto counting = [](Words arguments) {
        arguments.insert(arguments.end(), {"--counter", "instructions"});
        return countingArguments(std::get<SweepOptions>(parseCommandLine(arguments)));
    };
    const Words plain = counting({"sweep"});
    // Defaults are written out in full and in a fixed order. That is why a bare sweep and one that
    // spells out the default seed, workload and lengths can give the same words.
    EXPECT_EQ(plain,
              (Words{"sweep", "--quiet", "--counter", "instructions", "--seed", "20261214",
                     "--workload", "varied", "--lengths", "1,2,5,10,20,50,100,200,400,800"}));
    struct Case {
        Words arguments;
        Words same;  // another way of saying it, or more that decides nothing measured
    };
    // Each pair differs in option order, in = against a space, in repeated or unsorted values, or
    // in options that affect only reporting or placement. The plugins are an exception: both sides
    // name a.so before b.so, so nothing here says that their order may change.
    const Case cases[] = {
        {{"sweep"},
         {"sweep",
          "--cpu",
          "1",
          "--output",
          "a-long-name.json",
          "--format",
          "json",
          "--at",
          "20",
          "--primitives",
          "cairo,limit",
          "--export-csv",
          "b.csv",
          "--label",
          "x",
          "--no-progress",
          "--wide",
          "--lengths=800,400,200,100,50,20,10,5,2,1",
          "--seed",
          "20261214",
          "--workload",
          "varied"}},
        {{"sweep", "--workload", "random", "--width", "3,2", "--cap", "round", "--pitch", "4096"},
         {"sweep", "--pitch=4096", "--cap=round", "--width=2,3,3", "--workload=random", "--quiet"}},
        {{"sweep", "--workload", "wide"}, {"sweep", "--workload", "wide", "--cpu", "2"}},
        {{"sweep", "--workload", "polyline", "--width", "4", "--join", "bevel", "--dash", "3,2",
          "--seed", "7", "--plugin", "a.so", "--plugin", "b.so"},
         {"sweep", "--plugin", "a.so", "--seed", "7", "--dash", "3,2", "--join", "bevel", "--width",
          "4", "--workload", "polyline", "--plugin", "b.so"}},
        {{"sweep", "--geometry", "lines.txt"}, {"sweep", "--geometry", "lines.txt", "--cpu", "0"}},
    };
    for (const Case& c : cases) {
        const Words words = counting(c.arguments);
        EXPECT_EQ(words, counting(c.same)) << c.same.size();
        // What it says is what was asked: parsed again, it says it again.
        EXPECT_EQ(countingArguments(std::get<SweepOptions>(parseCommandLine(words))), words)
            << words.size();
        // These options must not reach the counting process: their words would lengthen its
        // command line and so shift the count, although they do not change what is measured.
        for (const char* unmeasured : {"--cpu", "--output", "--primitives", "--at", "--label"}) {
            EXPECT_EQ(std::ranges::count(words, unmeasured), 0) << unmeasured;
        }
    }
}

// Pixels that are not the picture's background.
int inkedPixels(const QImage& image) {
    // The top left pixel stands for the background, so the image must not be null and its corner
    // must be blank. A picture of one colour then counts 0.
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
        // Stops the test here if the file is absent or unreadable, since inkedPixels() reads pixel
        // (0, 0) straight away.
        ASSERT_FALSE(image.isNull()) << path;
        // More than one pixel in a hundred must differ from the background. For the 1100 by 700
        // chart that is over 7700 pixels, so a few stray dots would not pass.
        EXPECT_GT(inkedPixels(image), image.width() * image.height() / 100) << path << " is blank";
    }
    EXPECT_EQ(QImage(QString::fromStdString(plot)).size(), QSize(1100, 700));
}

}  // namespace
}  // namespace zembrat
