/*
 * Runs the report inside this process and compares exit status, standard output, standard error
 * and written files with what the arguments ask for. The fixture's report() is the usual way in:
 * it keeps measuring to one process, catches both streams and drops the lines that start as
 * warnings. Where a test needs a broken stream or such a warning, it calls runReport itself and
 * has to apply quick or inOneProcess by hand. JSON is read back with Qt and, for saved files, with
 * parseSavedReport as well. Status 2 stands for refused arguments and 1 for a run that failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <sstream>
#include <vector>

#include "cli/report_fixture.h"
#include "document/text_table.h"
#include "report/report_json.h"

namespace zembrat {
namespace {

using testing::Outcome;
using testing::parsed;
using testing::quick;
using testing::report;
using testing::ReportFiles;
using testing::withoutNoiseWarnings;

using ReportErrors = ReportFiles;

TEST_F(ReportErrors, BadArgumentsAreNamedOnOneLineAndWriteNothing) {
    // Opening a FIFO for writing blocks until a reader comes, so a report that opened it before
    // looking at its type would hang this test.
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string unwritable = path("missing/surface.png");
    const std::string folderPath = folder.path().toStdString();
    // The link dangles, as "same" is never created: two options have to be seen to name one file
    // before it exists. It must stay uncreated, since with a regular file there the case
    // "same/x.json" would fail with "Not a directory" instead.
    ASSERT_EQ(symlink(path("same").c_str(), path("link").c_str()), 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Some cases need a second option to reach the check they are after: --time-limit is refused
    // without --precision, so its range is tried with --precision beside it. 10001 is one past the
    // range and 99999999999 is past 32 bits; both have to give the range message, not a wrapped
    // number.
    const Case cases[] = {
        {{"--bogus"}, 2, "The following argument was not expected: --bogus"},
        {{"--rounds"}, 2, "--rounds needs a value"},
        {{"--format", "json", "--png"}, 2, "--png needs a value"},
        {{"--rounds", "abc"}, 2, "--rounds: 'abc' is not a whole number"},
        {{"--rounds", "5x"}, 2, "--rounds: '5x' is not a whole number"},
        {{"--rounds", "1e3"}, 2, "--rounds: '1e3' is not a whole number"},
        {{"--rounds", "1.5"}, 2, "--rounds: '1.5' is not a whole number"},
        {{"--rounds", "0x10"}, 2, "--rounds: '0x10' is not a whole number"},
        {{"--rounds=0"}, 2, "--rounds: Value 0 not in range 1 to 10000"},
        {{"--rounds", "10001"}, 2, "--rounds: Value 10001 not in range 1 to 10000"},
        {{"--rounds", "99999999999"}, 2, "--rounds: Value 99999999999 not in range 1 to 10000"},
        {{"--warmup", "-1"}, 2, "--warmup: Value -1 not in range 0 to 100"},
        {{"--method", "digital,bogus"}, 2, "--method: bogus not in {traditional,real,digital}"},
        {{"--mode", "medium"}, 2, "--mode: medium not in {long,short,both}"},
        {{"--format", "xml"}, 2, "--format: xml not in {table,json,csv,markdown,html}"},
        {{"--precision", "0"}, 2, "--precision: takes a number above 0 and at most 100, not '0'"},
        {{"--precision", "5", "--time-limit", "-2"},
         2,
         "--time-limit: takes a number from 1 to 86400, not '-2'"},
        {{"--precision", "5", "--time-limit", "1e10"},
         2,
         "--time-limit: takes a number from 1 to 86400, not '1e10'"},
        {{"--time-limit", "5"}, 2, "--time-limit requires --precision"},
        {{"--cpu", "-1"}, 2, "--cpu: Value -1 not in range 0 to 1023"},
        {{"--cpu", "1023"}, 2, "--cpu 1023: not a CPU this process may run on"},
        {{"--zoom", "0", "--png", "x.png"}, 2, "--zoom: Value 0 not in range 1 to 32"},
        {{"--zoom", "2"}, 2, "--zoom requires --png"},
        {{"--png", ""}, 2, "--png needs a file name"},
        {{"--output", "/dev/null"}, 2, "'/dev/null' is not a regular file; --output writes"},
        {{"--png", fifo}, 2, std::string("'") + fifo + "' is not a regular file; --png writes"},
        {{"--output", folderPath}, 2, std::string("'") + folderPath + "' is not a regular file"},
        {{"--png", unwritable}, 2, "cannot write '" + unwritable + "': No such file or directory"},
        {{"--output", path("same") + "/x.json"},
         2,
         "cannot write '" + path("same") + "/x.json': No such file or directory"},
        {{"sweep", "--lengths", "1,,2"}, 2, "--lengths: an empty item in '1,,2'"},
        {{"--method=digital,"}, 2, "--method: an empty item in 'digital,'"},
        {{"sweep", "--list", "--rounds", "3"},
         2,
         "--list lists the primitives and stops: it takes no --rounds"},
        {{"sweep", "--list", "--plot", "x.png"},
         2,
         "--list lists the primitives and stops: it takes no --plot"},
        {{"sweep", "--primitive", "digital"},
         2,
         "The following arguments were not expected: --primitive digital (did you mean "
         "--primitives?)"},
        {{"sweep", "--wrokload", "wide"},
         2,
         "The following arguments were not expected: --wrokload wide (did you mean --workload?)"},
        {{"sweep", "--primitives", "cario"},
         2,
         "--primitives: there is no cario (did you mean cairo?)"},
        {{"compare", "a.json"}, 2, "NEW is required"},
        {{"compare", "a.json", "b.json", "--fail-above", "x"},
         2,
         "--fail-above: takes a number from 0, not 'x'"},
        {{"--rounds", "3", "compare", "a.json", "b.json"},
         2,
         "options go after the subcommand: give compare its options after the word compare"},
        {{"--format", "json", "compare", "a.json", "b.json"},
         2,
         "options go after the subcommand: give compare its options after the word compare"},
        {{"compare", "a.json", "b.json", "c", "d"},
         2,
         "The following arguments were not expected: c d"},
        {{"compare", "-", "-"}, 2, "only one of OLD and NEW can be read from standard input"},
        {{"--output", path("same"), "--png", path("same")},
         2,
         "--output and --png would both write '" + path("same") + "'"},
        {{"--output", path("same"), "--export-csv", folderPath + "/./same"},
         2,
         "--output and --export-csv would both write '" + path("same") + "'"},
        {{"--png", path("link"), "--output", path("same")},
         2,
         "--output and --png would both write '" + path("same") + "'"},
        {{"--export-json", "-"}, 2, "--output and --export-json would both write standard output"},
    };
    for (const Case& c : cases) {
        // front() and back() need at least one argument, so a case with an empty list cannot go in
        // this table.
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const Outcome outcome = report(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Searching from position 0 only makes this a test of how the line starts, so a message in
        // the table may stop short of the full text.
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.message, 0), 0U) << outcome.err;
        // The first newline has to be the last character. This leans on the check above to demand
        // some text: with an empty err both sides would be npos.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(unwritable)));
    // Writing a temporary file and renaming it over the target would leave a regular file here,
    // which a check that the path exists would not notice.
    struct stat seen {};
    ASSERT_EQ(stat(fifo.c_str(), &seen), 0);
    EXPECT_TRUE(S_ISFIFO(seen.st_mode)) << "the FIFO was replaced";
}

TEST(Report, ResultsThatCannotBeWrittenFailTheRun) {
    std::ostream broken(nullptr);  // every write fails, as on a full disk
    std::ostringstream err;
    // report() brings its own string streams, so the broken one has to go to runReport directly.
    // quick() already adds the single process.
    EXPECT_EQ(runReport(quick({}), broken, err, false), 1);
    // The comparison is exact, so the warnings that depend on the machine's load must be taken out
    // first.
    EXPECT_EQ(withoutNoiseWarnings(err.str()),
              "zembrat-report: cannot write the results to standard output\n");
}

TEST(Report, NoisyMachinesAreWarnedOf) {
    struct Case {
        std::optional<std::string> governor;
        double loadAverage;
        std::size_t warnings;
    };
    // The two causes add up. With 2 cores a load of 2.0 is still quiet and 2.5 warns; an unknown
    // governor is quiet like "performance", while "powersave" warns. "schedutil" at load 4.0
    // therefore gives 2.
    const Case cases[] = {
        {"performance", 0.5, 0}, {std::nullopt, 2.0, 0}, {"powersave", 0.5, 1},
        {"performance", 2.5, 1}, {"schedutil", 4.0, 2},
    };
    for (const Case& c : cases) {
        Context context;
        context.cores = 2;
        context.governor = c.governor;
        context.loadAverage = c.loadAverage;
        EXPECT_EQ(noiseWarnings(context).size(), c.warnings)
            << c.governor.value_or("none") << ", load " << c.loadAverage;
    }
}

TEST(Report, HelpAndVersion) {
    const Outcome help = report({"--help"});
    EXPECT_EQ(help.status, 0);
    // The phrases with a space are found only if the help text keeps them on one line, so
    // rewrapping it can fail this loop.
    for (const char* option :
         {"--rounds", "--warmup", "--method", "--mode", "--precision", "--time-limit", "--cpu",
          "--format", "--output", "--png", "--zoom", "--export-json", "--quiet", "--no-progress",
          "compare", "Exit status", "leaves it out"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_NE(report({"compare", "--help"}).out.find("--fail-above"), std::string::npos);
    EXPECT_NE(report({"run", "--help"}).out.find("--rounds"), std::string::npos);
    // The first list is spelled out as a vector to give the loop its element type; the plain
    // braces after it are converted to that.
    for (const std::vector<std::string>& asked : {std::vector<std::string>{"--help"},
                                                  {"run", "--help"},
                                                  {"compare", "--help"},
                                                  {"sweep", "--help"}}) {
        std::istringstream lines(report(asked).out);
        for (std::string line; std::getline(lines, line);) {
            // size() counts bytes, not columns: a character such as ± takes two of the 80 in
            // UTF-8.
            EXPECT_LE(line.size(), 80U) << asked.front() << ": " << line;
        }
    }
    for (const char* command : {"compare", "sweep"}) {
        std::istringstream lines(report({command, "--help"}).out);
        std::string description;
        std::string next;
        std::getline(lines, description);
        std::getline(lines, next);
        // A description that wrapped would push "Usage:" down to the third line.
        EXPECT_TRUE(next.starts_with("Usage:")) << command << ": a description in one line";
    }
    EXPECT_EQ(report({"--version"}).out, std::string("zembrat-report ") + ZEMBRAT_VERSION + "\n");
}

TEST(Report, JsonFollowsTheSchema) {
    const Outcome outcome = report({"--format=json", "--rounds", "2", "--warmup", "0"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = parsed(outcome.out);
    EXPECT_EQ(document["schema"].toInt(), 2);
    EXPECT_EQ(document["document"].toString(), "run");
    for (const char* key : {"version", "date", "cpu", "cores", "kernel", "compiler", "build_type",
                            "qt", "governor", "load_average", "pinned_cpu"}) {
        // Only the key is asked for, whatever its value: what a machine cannot tell, such as its
        // governor, must not make the key vanish.
        EXPECT_TRUE(document["context"].toObject().contains(key)) << key;
    }
    EXPECT_EQ(document["context"]["version"].toString(), ZEMBRAT_VERSION);
    EXPECT_TRUE(document["context"]["date"].toString().endsWith('Z'));
    EXPECT_EQ(document["settings"]["rounds"].toInt(), 2);
    EXPECT_EQ(document["settings"]["warmup"].toInt(), 0);
    EXPECT_EQ(document["settings"]["modes"].toArray().size(), 2);
    // isNull() is false for a missing key, so this also demands that the key is written when no
    // precision was asked.
    EXPECT_TRUE(document["settings"]["precision_pct"].isNull());

    // Collected in a set so that the order of the results does not matter.
    std::set<std::pair<QString, QString>> seen;
    for (const QJsonValue& result : document["results"].toArray()) {
        const QString method = result["method"].toString();
        seen.emplace(method, result["mode"].toString());
        EXPECT_EQ(result["samples_ms"].toArray().size(), 2);
        EXPECT_LE(result["min_ms"].toDouble(), result["median_ms"].toDouble());
        EXPECT_GE(result["max_ms"].toDouble(), result["median_ms"].toDouble());
        EXPECT_TRUE(result["ci95_low_ms"].isNull()) << "two samples give no 95% interval";
        // Milliseconds to nanoseconds, shared among the repetitions: a median of 2 ms over 1000
        // repetitions is 2000 ns per line. The comparison allows for the last bits of rounding.
        EXPECT_DOUBLE_EQ(result["ns_per_line"].toDouble(),
                         result["median_ms"].toDouble() * 1e6 / result["repetitions"].toInt());
        // Multiplied back instead of divided, so a pixel count of 0 cannot cause a division by
        // zero. At 2000 ns per line of 400 pixels, 5 ns per pixel times 400 gives the 2000 again.
        EXPECT_DOUBLE_EQ(
            result["ns_per_pixel"].toDouble() * result["pixels_per_repetition"].toInt(),
            result["ns_per_line"].toDouble());
        if (method == "traditional") {
            // The ratio is to the traditional method. Both its long and its short row must show
            // exactly 1, so each mode is compared with its own baseline.
            EXPECT_EQ(result["ratio"].toDouble(), 1.0);
        }
    }
    const std::set<std::pair<QString, QString>> expected{
        {"traditional", "long"}, {"traditional", "short"}, {"real", "long"},
        {"real", "short"},       {"digital", "long"},      {"digital", "short"}};
    EXPECT_EQ(seen, expected);
}

TEST(Report, ListedMethodsAndModesAloneAreReportedWithTheirRatios) {
    const Outcome outcome =
        report(quick({"--method", "digital", "--mode", "short", "--format", "json"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonArray results = parsed(outcome.out)["results"].toArray();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]["method"].toString(), "digital");
    EXPECT_EQ(results[0]["mode"].toString(), "short");
    // A missing or null ratio would read as 0 here. The baseline has to be measured although only
    // "digital" is listed, and it must not appear as a second result.
    EXPECT_GT(results[0]["ratio"].toDouble(), 0) << "the traditional runs were measured too";
}

// The defaults, measured in three processes, are checked through the program itself
// (processes-check.sh); one process needs six rounds.
TEST(Report, SixRoundsOfOneProcessGiveEveryMedianAnIntervalShownAsItIs) {
    // Six is the smallest number of samples whose span from lowest to highest holds the median
    // with 95% confidence: 1 - 2/2^6 is 96.9%, while five samples give 93.75%.
    const Outcome json = report({"--mode", "short", "--format", "json", "--rounds", "6"});
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonDocument document = parsed(json.out);
    EXPECT_EQ(document["settings"]["rounds"].toInt(), 6);
    EXPECT_TRUE(document["precision_reached_pct"].isDouble());
    // Null is a third state beside true and false, kept for runs without --precision; the
    // precision reached is given all the same.
    EXPECT_TRUE(document["precision_target_met"].isNull()) << "no target was set";
    for (const QJsonValue& result : document["results"].toArray()) {
        EXPECT_TRUE(result["ci95_low_ms"].isDouble()) << result["method"].toString().toStdString();
    }

    const Outcome table = report({"--mode", "short", "--method", "digital", "--rounds", "6"});
    ASSERT_EQ(table.status, 0) << table.err;
    // Matches the two sides of an interval written apart, such as "-0.4% / +1.2%". The first sign
    // may be either, the second has to be a plus.
    const QRegularExpression lopsided("[-+][0-9]+\\.[0-9]% / \\+[0-9]+\\.[0-9]%");
    EXPECT_TRUE(lopsided.match(QString::fromStdString(table.out)).hasMatch()) << table.out;
    EXPECT_EQ(table.out.find("needs 6 or more rounds"), std::string::npos);
}

TEST(Report, OfARepeatedOptionTheLastCounts) {
    const Outcome outcome =
        report({"--rounds", "5", "--rounds", "2", "--warmup", "3", "--warmup=0", "--mode", "long",
                "--mode", "short", "--method", "digital", "--format", "csv", "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Parsing is itself a check: had the earlier "--format csv" won, this would not be JSON.
    const QJsonDocument document = parsed(outcome.out);
    EXPECT_EQ(document["settings"]["rounds"].toInt(), 2);
    EXPECT_EQ(document["settings"]["warmup"].toInt(), 0);
    // A second --mode replaces the first and does not add to it, or "long" would be listed here
    // too.
    EXPECT_EQ(document["settings"]["modes"].toArray(), QJsonArray{"short"});
}

TEST_F(ReportFiles, ExportsHoldTheSameNumbersAsTheTableBesideThem) {
    const Outcome outcome =
        report(quick({"--method", "digital", "--mode", "short", "--export-json", path("r.json"),
                      "--export-csv", path("r.csv"), "--export-markdown", path("r.md")}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("Zembrat line benchmarks\n", 0), 0U) << "the table, as ever";
    const QJsonDocument json = QJsonDocument::fromJson(testing::contentsOf(path("r.json")));
    // With one result of one round, this sample is also the median, and it is the last field of
    // the last CSV row. The checks below rely on both, so more rounds or modes would break them.
    const double sample = json["results"][0]["samples_ms"][0].toDouble();
    const QByteArray csv = testing::contentsOf(path("r.csv"));
    EXPECT_TRUE(csv.endsWith(QByteArray::fromStdString("," + shortest(sample) + "\n")))
        << csv.data();
    EXPECT_TRUE(testing::contentsOf(path("r.md")).startsWith("## Zembrat line benchmarks"));
    // The table shows the median, which equals the only sample. A second measurement for the
    // exports would give another number.
    EXPECT_NE(outcome.out.find(fixed(sample, 3)), std::string::npos)
        << "one run, one set of numbers";
}

TEST(Report, TableCsvAndMarkdownCarryEveryResult) {
    const Outcome table = report(quick({}));
    ASSERT_EQ(table.status, 0) << table.err;
    // The spaces are the table's padding: "traditional" has 11 letters and 2 spaces, "digital" 7
    // letters and 6, so the mode starts at the same column in both. The last text also checks the
    // plural for 0 and the singular for 1.
    for (const char* text : {"median (ms)", "95% CI", "ns/pixel", "ns/line", "traditional  long",
                             "digital      short", "0 warm-up rounds, then 1 measured round."}) {
        EXPECT_NE(table.out.find(text), std::string::npos) << text;
    }

    const Outcome csv = report(quick({"--format", "csv", "--mode", "long"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header,
              "method,mode,repetitions,pixels_per_repetition,median_ms,ci95_low_ms,ci95_high_ms,"
              "mean_ms,stddev_ms,min_ms,max_ms,outliers,ns_per_pixel,ns_per_line,ratio,"
              "precision_reached_pct,precision_target_met,between_process_pct,within_process_pct,"
              "process_medians_ms,samples_ms");
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        // The header's 21 names make 20 commas. A field without a value, such as the interval of a
        // single round, must keep its comma, and a new column changes this number too.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 20) << line;
    }
    EXPECT_EQ(rows, 3);

    const Outcome markdown = report(quick({"--format", "markdown", "--mode", "short"}));
    ASSERT_EQ(markdown.status, 0) << markdown.err;
    EXPECT_NE(markdown.out.find("| method | mode | median (ms) |"), std::string::npos);
    EXPECT_NE(markdown.out.find("| real | short |"), std::string::npos);
}

TEST(Report, PrecisionAddsRoundsWithinTheTimeLimit) {
    // Starts from one round, too few for an interval, so the target can only be met if the run
    // adds rounds by itself.
    const Outcome outcome =
        report({"--method", "digital", "--mode", "short", "--warmup", "0", "--rounds", "1",
                "--precision", "50", "--time-limit", "20", "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = parsed(outcome.out);
    EXPECT_TRUE(document["precision_target_met"].toBool());
    EXPECT_LE(document["precision_reached_pct"].toDouble(), 50);
    const QJsonObject result = document["results"][0].toObject();
    EXPECT_GE(result["samples_ms"].toArray().size(), 6) << "an interval needs six samples";
    const double median = result["median_ms"].toDouble();
    // The target bounds each side of the median, not the whole width: at 50% and a median of 2 ms
    // the interval may reach from 1 to 3 ms.
    EXPECT_LE(result["ci95_high_ms"].toDouble() - median, 0.5 * median);
    EXPECT_LE(median - result["ci95_low_ms"].toDouble(), 0.5 * median);
}

// A target that cannot be met in the time given: said on one line, the results still written,
// and with --require-precision the run fails.
TEST(Report, AMissedPrecisionTargetIsSaidAndCanFailTheRun) {
    // 0.0001% is a millionth of the median, 2 ns for one of 2 ms, which timing noise keeps out of
    // reach within the one second given.
    const std::vector<std::string> asked{"--method",    "digital", "--mode",       "short",
                                         "--precision", "0.0001",  "--time-limit", "1",
                                         "--format",    "json"};
    std::vector<std::string> required = asked;
    required.push_back("--require-precision");
    const Outcome outcome = report(required);
    EXPECT_EQ(outcome.status, 1);
    // parsed() reports a failure of its own if the output is not JSON, so a run that wrote nothing
    // would not pass.
    EXPECT_FALSE(parsed(outcome.out)["precision_target_met"].toBool()) << "results written";
    // Reached: an interval too wide, or (on a slow machine) too few rounds for one.
    EXPECT_TRUE(
        outcome.err.starts_with("zembrat-report: the precision asked, ±0.0001%, was not "
                                "reached: "))
        << outcome.err;
    EXPECT_TRUE(
        outcome.err.ends_with(" measured rounds (more time, or more processes, would "
                              "narrow it)\n"))
        << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;

    // Without --require-precision the same miss is only a warning, and report() would drop that
    // line with the noise warnings. So runReport is called directly, with inOneProcess applied by
    // hand.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runReport(testing::inOneProcess(asked), out, err, false), 0);
    EXPECT_NE(err.str().find("zembrat-report: warning: the precision asked"), std::string::npos)
        << err.str();
    EXPECT_EQ(report({"--require-precision"}).status, 2) << "needs --precision";
}

TEST_F(ReportFiles, OutputFileHoldsTheResultsAndPngShowsTheSurface) {
    const std::string output = path("runs.json");
    const std::string png = path("surface.png");
    const Outcome outcome =
        report(quick({"--format", "json", "--output", output, "--png", png, "--zoom", "3"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // Three methods in two modes make the 6 results; they are read by the program's own parser,
    // not just as JSON.
    EXPECT_EQ(
        parseSavedReport(testing::contentsOf(output).toStdString(), "runs.json").results.size(),
        6U);

    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // Each surface pixel becomes a block of 3 by 3, so the image is 1539 by 699. The factor 3 here
    // and below is the --zoom given above and has to change with it.
    EXPECT_EQ(image.size(), QSize(513 * 3, 233 * 3));
    // The palette indices as they are, in the surface's own colour table.
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 256);
    // This is the top left corner of the block for surface pixel (50, 150), the same pixel whose
    // colour is checked below.
    EXPECT_EQ(image.pixelIndex(3 * 50, 3 * 150), 24);
    // Takes surface coordinates and reads the middle of the block: x = 50 covers columns 150 to
    // 152 and 151 is read.
    const auto at = [&image](int x, int y) { return image.pixel(3 * x + 1, 3 * y + 1); };
    EXPECT_EQ(at(50, 50), qRgb(204, 0, 0));
    EXPECT_EQ(at(50, 100), qRgb(255, 0, 0));
    EXPECT_EQ(at(50, 150), qRgb(0, 204, 0));
    EXPECT_EQ(at(60, 176), qRgb(0, 204, 0));
    EXPECT_EQ(at(60, 76), qRgb(255, 255, 255)) << "the traditional end point is not drawn";
}

TEST_F(ReportFiles, SavedJsonReadsBackAsWritten) {
    const std::string output = path("runs.json");
    ASSERT_EQ(report({"--format", "json", "--output", output, "--rounds", "3", "--warmup", "0",
                      "--mode", "short"})
                  .status,
              0);
    // The same bytes go through Qt's plain JSON reader and through parseSavedReport, so any
    // difference comes from the latter.
    const QByteArray bytes = testing::contentsOf(output);
    const QJsonArray written = QJsonDocument::fromJson(bytes)["results"].toArray();
    const std::vector<SavedResult> read =
        parseSavedReport(bytes.toStdString(), "runs.json").results;
    // Stops the test on a mismatch, since the loop uses one index for both lists and expects them
    // in the same order.
    ASSERT_EQ(read.size(), static_cast<std::size_t>(written.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        const QJsonObject result = written[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(read[i].row, result["method"].toString().toStdString());
        EXPECT_EQ(read[i].column, "short");
        ASSERT_EQ(read[i].samples.size(), 3U);
        for (std::size_t j = 0; j < 3; ++j) {
            // Compared without tolerance: the file has to hold enough digits for each double to
            // come back exactly.
            EXPECT_EQ(read[i].samples[j],
                      result["samples_ms"][static_cast<qsizetype>(j)].toDouble());
        }
    }
}

}  // namespace
}  // namespace zembrat
