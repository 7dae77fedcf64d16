#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>
#include <string>
#include <vector>

#include "document/render.h"

namespace zembrat {
namespace {

struct Row {
    std::string name;
    std::optional<double> time;
    std::vector<double> samples;
};

struct Sample {
    double low;
};

// One field of each kind: everywhere, with a text of its own; in the data formats only; in the
// tables only; in CSV only; in JSON only.
Fields<Row> fields() {
    using F = Field<Row>;
    return {F::shown("name", "who", [](const Row& r) { return textValue(r.name); }),
            F::shown(
                "time_ms", "time (ms)",
                [](const Row& r) { return r.time ? QJsonValue(*r.time) : QJsonValue(); },
                [](const Row& r) { return r.time ? std::to_string(*r.time).substr(0, 4) : "-"; },
                Align::Right),
            F::dataOnly("samples_ms",
                        [](const Row& r) {
                            QJsonArray samples;
                            for (const double s : r.samples) {
                                samples.append(s);
                            }
                            return QJsonValue(samples);
                        }),
            F::textOnly("remark", [](const Row& r) { return r.time ? "" : "(none)"; }),
            F::dataOnly(
                "csv_only", [](const Row&) { return QJsonValue(true); }, ShownIn::Csv),
            F::dataOnly(
                "json_only", [](const Row&) { return QJsonValue(1); }, ShownIn::Json)};
}

Document documentOf(const std::vector<Row>& rows) {
    const Sheet sheet = sheetOf(fields(), rows);
    return {kRunReportDocument,
            "Title",
            {words("Before.\n"), table(sheet), words("After.\n")},
            sheet,
            {{"rows", sheet.objects()}}};
}

const std::vector<Row> kRows{{"a", 1.5, {1.5, 2.25}}, {"b, c", std::nullopt, {}}};

TEST(Documents, EachFormatShowsTheFieldsDeclaredForIt) {
    const Document document = documentOf(kRows);
    EXPECT_EQ(rendered(document, Format::Csv, std::nullopt),
              "name,time_ms,samples_ms,csv_only\n"
              "a,1.5,1.5 2.25,true\n"
              "\"b, c\",,,true\n");
    EXPECT_EQ(rendered(document, Format::Table, std::nullopt),
              "Title\nBefore.\n"
              "who   time (ms)  remark\n"
              "a          1.50\n"
              "b, c          -  (none)\n"
              "\nAfter.\n");
    EXPECT_EQ(rendered(document, Format::Markdown, std::nullopt),
              "## Title\n\nBefore.\n\n"
              "| who | time (ms) | remark |\n"
              "|---|---:|---|\n"
              "| a | 1.50 |  |\n"
              "| b, c | - | (none) |\n"
              "\nAfter.\n");
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(rendered(document, Format::Json, 80)))
            .object();
    EXPECT_EQ(json["document"].toString(), "run");
    EXPECT_EQ(json["schema"].toInt(), kRunReportDocument.schema);
    const QJsonObject first = json["rows"].toArray()[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{"json_only", "name", "samples_ms", "time_ms"}));
    EXPECT_EQ(first["time_ms"].toDouble(), 1.5);
    EXPECT_TRUE(json["rows"].toArray()[1].toObject()["time_ms"].isNull());
}

TEST(Documents, FieldsThroughAPartWriteNothingAndShowTheMissingTextWhereThereIsNone) {
    using F = Field<Sample>;
    struct Holder {
        std::optional<Sample> sample;
    };
    const Fields<Holder> through = zembrat::through<Holder, Sample>(
        Fields<Sample>{F::shown("low", "low", [](const Sample& s) { return QJsonValue(s.low); })},
        [](const Holder& h) { return partIn(h.sample); }, "-");
    const Sheet sheet = sheetOf(through, std::vector<Holder>{{Sample{0.25}}, {std::nullopt}});
    EXPECT_EQ(sheet.rows[0][0].text, "0.25");
    EXPECT_EQ(sheet.rows[1][0].text, "-");
    EXPECT_TRUE(sheet.rows[1][0].value.isNull());
}

TEST(Documents, CellsAreWrittenAsCsvWantsThem) {
    struct Case {
        QJsonValue value;
        std::string text;
    };
    for (const auto& [value, text] : std::vector<Case>{{QJsonValue(), ""},
                                                       {QJsonValue(false), "false"},
                                                       {QJsonValue(0.1), "0.1"},
                                                       {QJsonValue(3), "3"},
                                                       {QJsonValue("x y"), "x y"},
                                                       {QJsonArray{1, 2.5}, "1 2.5"}}) {
        EXPECT_EQ(cellText(value), text);
    }
}

}  // namespace
}  // namespace zembrat
