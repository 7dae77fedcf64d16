/*
 * Builds one small document from two rows and compares its CSV, table, Markdown and JSON
 * renderings with complete expected texts or parsed values. The field list declares how a row
 * becomes cells, sheetOf applies it to the rows, and documentOf puts the resulting sheet into a
 * document that rendered then writes. The other tests stop earlier on that path: one looks at the
 * cells of a sheet whose fields reach through an optional part, the other at the text of single
 * values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/render.h"

namespace zembrat {
namespace {

struct Row {
    std::string name;
    // Without a value this gives null in JSON, an empty cell in CSV and "-" in the tables.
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
    // The first name is the key in CSV and JSON, the second the heading in the tables. The time's
    // own text cuts std::to_string to four characters, so 1.5 becomes "1.500000" and then "1.50",
    // while the data formats keep the value 1.5.
    return {F::shown("name", "who", [](const Row& r) { return JsonValue(r.name); }),
            F::shown(
                "time_ms", "time (ms)",
                [](const Row& r) { return r.time ? JsonValue(*r.time) : JsonValue(); },
                [](const Row& r) { return r.time ? std::to_string(*r.time).substr(0, 4) : "-"; },
                Align::Right),
            F::dataOnly("samples_ms",
                        [](const Row& r) {
                            // Starting from an array keeps a row without samples an empty list
                            // rather than null.
                            JsonValue samples = JsonValue::array();
                            for (const double s : r.samples) {
                                samples.push_back(s);
                            }
                            return samples;
                        }),
            F::textOnly("remark", [](const Row& r) { return r.time ? "" : "(none)"; }),
            F::dataOnly(
                "csv_only", [](const Row&) { return JsonValue(true); }, ShownIn::Csv),
            F::dataOnly(
                "json_only", [](const Row&) { return JsonValue(1); }, ShownIn::Json)};
}

Document documentOf(const std::vector<Row>& rows) {
    // One sheet serves twice: as the table among the words, and as the objects under "rows" in the
    // JSON.
    const Sheet sheet = sheetOf(fields(), rows);
    return {kRunReportDocument,
            "Title",
            {words("Before.\n"), table(sheet), words("After.\n")},
            sheet,
            {{"rows", sheet.objects()}}};
}

// The second row holds the edge cases: a comma in the name, which CSV must quote, no time and no
// samples.
const std::vector<Row> kRows{{"a", 1.5, {1.5, 2.25}}, {"b, c", std::nullopt, {}}};

TEST(Documents, EachFormatShowsTheFieldsDeclaredForIt) {
    const Document document = documentOf(kRows);
    // CSV carries neither the title nor the words around the table, and the samples share one
    // cell, parted by a space.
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
    // Parsed again, so that the checks do not depend on how the text is laid out at width 80.
    const JsonValue json = JsonValue::parse(rendered(document, Format::Json, 80));
    EXPECT_EQ(json["document"], "run");
    EXPECT_EQ(json["schema"], kRunReportDocument.schema);
    const JsonValue& first = json["rows"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) {
        keys.push_back(key);
    }
    // The keys come back in alphabetical order, not in the order the fields were declared.
    EXPECT_EQ(keys, (std::vector<std::string>{"json_only", "name", "samples_ms", "time_ms"}));
    EXPECT_EQ(first["time_ms"], 1.5);
    EXPECT_TRUE(json["rows"][1]["time_ms"].is_null());
}

TEST(Documents, FieldsThroughAPartWriteNothingAndShowTheMissingTextWhereThereIsNone) {
    using F = Field<Sample>;
    struct Holder {
        std::optional<Sample> sample;
    };
    // The qualification is needed: the variable being declared already hides the function of the
    // same name in its own initializer.
    const Fields<Holder> through = zembrat::through<Holder, Sample>(
        Fields<Sample>{F::shown("low", "low", [](const Sample& s) { return JsonValue(s.low); })},
        [](const Holder& h) { return partIn(h.sample); }, "-");
    // The first holder has a part and the second has none, so the same field must give "0.25" once
    // and the missing text once.
    const Sheet sheet = sheetOf(through, std::vector<Holder>{{Sample{0.25}}, {std::nullopt}});
    EXPECT_EQ(sheet.rows[0][0].text, "0.25");
    EXPECT_EQ(sheet.rows[1][0].text, "-");
    EXPECT_TRUE(sheet.rows[1][0].value.is_null());
}

TEST(Documents, CellsAreWrittenAsCsvWantsThem) {
    struct Case {
        JsonValue value;
        std::string text;
    };
    // Null and an empty array both give an empty cell, and a string is written without JSON's
    // quotes.
    for (const auto& [value, text] : std::vector<Case>{{JsonValue(), ""},
                                                       {JsonValue(false), "false"},
                                                       {JsonValue(0.1), "0.1"},
                                                       {JsonValue(3), "3"},
                                                       {JsonValue("x y"), "x y"},
                                                       {JsonValue::array({1, 2.5}), "1 2.5"},
                                                       {JsonValue::array(), ""}}) {
        EXPECT_EQ(cellText(value), text);
    }
}

}  // namespace
}  // namespace zembrat
