/*
 * Runs the report command in the test process and checks what a user would see of it: exit status,
 * standard output, error text and the PNG file. Status 2 stands for arguments that are refused, 1
 * for results that could not be written, and 0 for a finished run. Runs that measure use a single
 * round, so the assertions rest on structure and on relations between figures, not on particular
 * times. JSON and pictures are parsed again with Qt instead of being compared as text.
 */
#include "report/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <set>
#include <sstream>
#include <vector>

namespace zembrat {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome report(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runReport(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

TEST(Report, BadArgumentsAreNamedAndWriteNothing) {
    QTemporaryDir folder;
    const std::string fifo = QDir(folder.path()).filePath("fifo").toStdString();
    // Opening a FIFO for writing waits until something reads it, so a run that merely tried to
    // open this path would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folderPath = folder.path().toStdString();
    // The folder "missing" is never created, so the arguments are valid and only the writing can
    // fail: status 1 where the other cases give 2.
    const std::string unwritable =
        QDir(folder.path()).filePath("missing/surface.png").toStdString();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Numbers are tried just outside both ends of their range, with trailing letters, and too
    // large for 32 bits. In the third case --json takes no value, so it is --png, standing last,
    // that lacks one.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus' (see --help)"},
        {{"--rounds"}, 2, "--rounds needs a value"},
        {{"--json", "--png"}, 2, "--png needs a value"},
        {{"--rounds", "abc"}, 2, "--rounds takes a whole number from 1 to 10000, not 'abc'"},
        {{"--rounds", "5x"}, 2, "--rounds takes a whole number from 1 to 10000, not '5x'"},
        {{"--rounds", "0"}, 2, "--rounds takes a whole number from 1 to 10000, not '0'"},
        {{"--rounds", "-3"}, 2, "--rounds takes a whole number from 1 to 10000, not '-3'"},
        {{"--rounds", "10001"}, 2, "--rounds takes a whole number from 1 to 10000, not '10001'"},
        {{"--rounds", "99999999999"},
         2,
         "--rounds takes a whole number from 1 to 10000, not '99999999999'"},
        {{"--zoom", "0"}, 2, "--zoom takes a whole number from 1 to 32, not '0'"},
        {{"--zoom", "33"}, 2, "--zoom takes a whole number from 1 to 32, not '33'"},
        {{"--zoom", "2"}, 2, "--zoom goes with --png"},
        {{"--png", ""}, 2, "--png needs a file name"},
        {{"--png", "/dev/null"}, 2, "'/dev/null' is not a regular file"},
        {{"--png", fifo}, 2, std::string("'") + fifo + "' is not a regular file"},
        {{"--png", folderPath}, 2, std::string("'") + folderPath + "' is not a regular file"},
        {{"--png", unwritable}, 1, "cannot write '" + unwritable + "': "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const Outcome outcome = report(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.message, 0), 0U) << outcome.err;
        // The first newline must also be the last character, so the message is exactly one line
        // and is ended.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(unwritable)));
    struct stat seen {};
    ASSERT_EQ(stat(fifo.c_str(), &seen), 0);
    // Writing a new file and renaming it over the path would leave a regular file here, so the
    // type is checked as well as the existence.
    EXPECT_TRUE(S_ISFIFO(seen.st_mode)) << "the FIFO was replaced";
}

TEST(Report, ResultsThatCannotBeWrittenFailTheRun) {
    // A stream without a buffer has its badbit set from the start.
    std::ostream broken(nullptr);  // every write fails, as on a full disk
    std::ostringstream err;
    EXPECT_EQ(runReport(std::vector<std::string>{"--rounds", "1"}, broken, err, false), 1);
    EXPECT_EQ(err.str(), "zembrat-report: cannot write the results to standard output\n");
}

TEST(Report, HelpDescribesTheOptions) {
    const Outcome outcome = report({"--help"});
    EXPECT_EQ(outcome.status, 0);
    for (const char* option : {"--rounds", "--json", "--png", "--zoom"}) {
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
    }
}

TEST(Report, JsonHasEveryMethodAndMode) {
    const Outcome outcome = report({"--json", "--rounds", "1"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document["rounds"].toInt(), 1);
    EXPECT_EQ(document["surface"]["width"].toInt(), 513);

    // A set makes the comparison independent of row order, and the equality at the end catches a
    // missing pair as well as an unexpected one.
    std::set<std::pair<QString, QString>> seen;
    for (const QJsonValue& result : document["results"].toArray()) {
        const QString method = result["method"].toString();
        seen.emplace(method, result["mode"].toString());
        EXPECT_GT(result["median_ms"].toDouble(), 0);
        // With one round the smallest, median and largest time may be the same, so equality is
        // allowed.
        EXPECT_LE(result["min_ms"].toDouble(), result["median_ms"].toDouble());
        EXPECT_GE(result["max_ms"].toDouble(), result["median_ms"].toDouble());
        EXPECT_GT(result["ns_per_pixel"].toDouble(), 0);
        EXPECT_GT(result["ratio"].toDouble(), 0);
        if (method == "traditional") {
            // Ratios are taken against the traditional method, so its own is exactly 1 and needs
            // no tolerance.
            EXPECT_EQ(result["ratio"].toDouble(), 1.0);
        }
    }
    const std::set<std::pair<QString, QString>> expected{
        {"traditional", "long"}, {"traditional", "short"}, {"real", "long"},
        {"real", "short"},       {"digital", "long"},      {"digital", "short"}};
    EXPECT_EQ(seen, expected);
}

TEST(Report, TableHasARowPerMethodAndMode) {
    const Outcome outcome = report({"--rounds", "1"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The mode starts 13 characters into each row, whatever the length of the method's name, so
    // these strings check the column alignment too.
    for (const char* row : {"traditional  long", "traditional  short", "real         long",
                            "real         short", "digital      long", "digital      short"}) {
        EXPECT_NE(outcome.out.find(row), std::string::npos) << row;
    }
}

TEST(Report, PngShowsTheSurfaceZoomed) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("surface.png");
    const Outcome outcome = report({"--rounds", "1", "--png", path.toStdString(), "--zoom", "3"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(513 * 3, 233 * 3));
    // Takes surface coordinates and reads the middle of the 3 by 3 block that a surface pixel
    // becomes: (50, 50) is read at (151, 151). Reading the middle keeps clear of the neighbouring
    // blocks.
    const auto at = [&image](int x, int y) { return image.pixel(3 * x + 1, 3 * y + 1); };
    EXPECT_EQ(at(50, 50), qRgb(204, 0, 0));
    EXPECT_EQ(at(50, 100), qRgb(255, 0, 0));
    EXPECT_EQ(at(50, 150), qRgb(0, 204, 0));
    EXPECT_EQ(at(60, 176), qRgb(0, 204, 0));
    EXPECT_EQ(at(60, 76), qRgb(255, 255, 255)) << "the traditional end point is not drawn";
}

}  // namespace
}  // namespace zembrat
