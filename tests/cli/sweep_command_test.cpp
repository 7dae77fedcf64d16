#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "cli/report_fixture.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

using testing::Outcome;
using testing::report;

TEST(Sweep, OptionErrorsAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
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
        {{"sweep", "--zoom", "2"}, "The following arguments were not expected: --zoom 2"},
        {{"--rounds", "2", "sweep"}, "options go after the subcommand: give sweep its options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const Outcome outcome = report(c.arguments);
        EXPECT_EQ(outcome.status, 2);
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
    const Outcome outcome =
        report({"sweep", "--lengths", "1,20,400", "--primitives", "plain,digital,traditional",
                "--rounds", "1", "--warmup", "0", "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out));
    EXPECT_EQ(document["schema"].toInt(), 2);
    EXPECT_EQ(document["document"].toString(), "sweep");
    EXPECT_EQ(document["settings"]["lengths"].toArray(), (QJsonArray{1, 20, 400}));
    EXPECT_EQ(document["context"]["version"].toString(), ZEMBRAT_VERSION);
    const QJsonArray sweep = document["sweep"].toArray();
    ASSERT_EQ(sweep.size(), 3);
    EXPECT_EQ(sweep[0]["name"].toString(), "plain");
    EXPECT_EQ(sweep[0]["kind"].toString(), "yardstick");
    EXPECT_EQ(sweep[1]["digital_faster_above"], QJsonValue()) << "not against itself";
    EXPECT_EQ(sweep[2]["library_version"].toString().left(4), "AGG ");
    for (const QJsonValue& primitive : sweep) {
        const QJsonArray points = primitive["points"].toArray();
        ASSERT_EQ(points.size(), 3);
        EXPECT_EQ(points[2]["length"].toInt(), 400);
        EXPECT_EQ(points[2]["pixels"].toInt(), 401);
        EXPECT_GT(points[2]["median_ns"].toDouble(), points[0]["median_ns"].toDouble());
        EXPECT_GT(primitive["fit"]["per_pixel_ns"].toDouble(), 0);
        EXPECT_TRUE(primitive["accuracy"]["missing"].isDouble());
    }
    EXPECT_EQ(sweep[2]["accuracy"]["missing"].toInt(), 1);
    EXPECT_FALSE(sweep[2]["accuracy"]["end_point_drawn"].toBool());
}

// Pixels that are not the picture's background.
int inkedPixels(const QImage& image) {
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
        EXPECT_GT(inkedPixels(image), image.width() * image.height() / 100) << path << " is blank";
    }
    EXPECT_EQ(QImage(QString::fromStdString(plot)).size(), QSize(1100, 700));
}

}  // namespace
}  // namespace zembrat
