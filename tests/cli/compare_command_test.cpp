#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "cli/report_fixture.h"

namespace zembrat {
namespace {

using testing::Outcome;
using testing::parsed;
using testing::quick;
using testing::report;
using testing::ReportFiles;

QJsonObject savedReport(const std::vector<double>& digital, const std::vector<double>& real) {
    const auto result = [](const char* method, const char* mode,
                           const std::vector<double>& samples) {
        QJsonArray array;
        for (const double sample : samples) {
            array.append(sample);
        }
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return QJsonObject{{"method", method},
                           {"mode", mode},
                           {"samples_ms", array},
                           {"median_ms", sorted[sorted.size() / 2]}};
    };
    return {
        {"schema", 2},
        {"results", QJsonArray{result("digital", "long", digital), result("real", "short", real)}}};
}

TEST_F(ReportFiles, CompareJudgesEachMethodAndModeAndCanGuardABuild) {
    const std::vector<double> digital{4.0, 4.1, 3.9, 4.2, 4.05, 3.95};
    const std::vector<double> real{29.0, 29.3, 29.1, 29.2, 28.9, 29.4};
    std::vector<double> slowerDigital;
    for (const double sample : digital) {
        slowerDigital.push_back(sample * 1.5);
    }
    write(path("old.json"), savedReport(digital, real));
    write(path("new.json"), savedReport(slowerDigital, real));

    const Outcome outcome =
        report({"compare", path("old.json"), path("new.json"), "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = parsed(outcome.out);
    EXPECT_EQ(document["schema"].toInt(), 2);
    EXPECT_EQ(document["document"].toString(), "comparison");
    const QJsonArray comparison = document["comparison"].toArray();
    ASSERT_EQ(comparison.size(), 2);
    EXPECT_EQ(comparison[0]["method"].toString(), "digital");
    EXPECT_NEAR(comparison[0]["change_pct"].toDouble(), 50.0, 1e-9);
    EXPECT_NEAR(comparison[0]["p_value"].toDouble(), 2.0 / 924, 1e-12);  // fully apart, 6 and 6
    EXPECT_EQ(comparison[0]["verdict"].toString(), "slower");
    EXPECT_EQ(comparison[1]["verdict"].toString(), "same");
    EXPECT_EQ(comparison[1]["p_value"].toDouble(), 1.0);

    const Outcome guarded =
        report({"compare", path("old.json"), path("new.json"), "--fail-above", "10"});
    EXPECT_EQ(guarded.status, 1);
    EXPECT_NE(guarded.out.find("slower"), std::string::npos);
    EXPECT_EQ(guarded.err, "zembrat-report: slower by more than 10%\n");
    EXPECT_EQ(report({"compare", path("old.json"), path("new.json"), "--fail-above", "60"}).status,
              0);

    const Outcome reversed = report({"compare", path("new.json"), path("old.json")});
    EXPECT_NE(reversed.out.find("faster"), std::string::npos) << reversed.out;
}

TEST_F(ReportFiles, CompareOfAReportWithItselfFindsNoChange) {
    const std::string saved = path("runs.json");
    ASSERT_EQ(report(quick({"--format", "json", "--output", saved})).status, 0);
    const Outcome outcome =
        report({"compare", saved, saved, "--format", "csv", "--fail-above", "0"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "method,mode,old_median_ms,new_median_ms,change_pct,p_value,verdict");
    int rows = 0;
    for (; std::getline(lines, line); ++rows) {
        EXPECT_TRUE(line.ends_with(",0,1,same")) << line;
    }
    EXPECT_EQ(rows, 6);
}

TEST_F(ReportFiles, CompareRefusesWhatIsNotAReport) {
    QFile(QString::fromStdString(path("text.json"))).open(QIODevice::WriteOnly);
    write(path("old-schema.json"), {{"rounds", 5}, {"results", QJsonArray{}}});
    write(path("sweep.json"), {{"document", "sweep"}, {"schema", 2}, {"sweep", QJsonArray{}}});
    write(path("newer.json"), {{"document", "run"}, {"schema", 3}, {"results", QJsonArray{}}});
    write(path("no-samples.json"),
          {{"schema", 2}, {"results", QJsonArray{QJsonObject{{"method", "real"}}}}});
    write(path("good.json"), savedReport({1, 2, 3}, {4, 5, 6}));
    struct Case {
        std::string file;
        std::string fault;
    };
    const Case cases[] = {
        {path("missing.json"), "cannot read '" + path("missing.json") + "'"},
        {path("text.json"), "'" + path("text.json") + "' is not a zembrat-report JSON run report"},
        {path("old-schema.json"), "'" + path("old-schema.json") +
                                      "' is not a zembrat-report JSON run report of schema 2: "
                                      "it has no schema"},
        {path("sweep.json"), "'" + path("sweep.json") +
                                 "' is not a zembrat-report JSON run report of schema 2: it is a "
                                 "sweep document of schema 2"},
        {path("newer.json"), "'" + path("newer.json") +
                                 "' is not a zembrat-report JSON run report of schema 2: it has "
                                 "schema 3"},
        {path("no-samples.json"), "'" + path("no-samples.json") + "' is not a zembrat-report"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = report({"compare", path("good.json"), c.file});
        EXPECT_EQ(outcome.status, 2) << c.file;
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.fault, 0), 0U) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
}  // namespace zembrat
