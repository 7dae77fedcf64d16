/*
 * Renders one small table as aligned text, CSV and Markdown and compares the whole output, then
 * checks how numbers become text.
 */
#include "measure/text_table.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

// The flag marks a column aligned right. The rows cover an empty last cell, an empty first cell
// beside a comma and quotes, and no content at all.
const TextTable kTable{{{"name", false}, {"ns", true}, {"note", false}},
                       {{"digital", "0.5", ""}, {"", "12", "a, \"b\""}, {"", "", ""}}};

TEST(TextTable, AlignedPadsEachColumnToItsWidestCell) {
    // Padding at the end of a line is dropped, so the empty row becomes a bare newline.
    EXPECT_EQ(kTable.aligned(),
              "name      ns  note\n"
              "digital  0.5\n"
              "          12  a, \"b\"\n"
              "\n");
}

TEST(TextTable, CsvKeepsEveryCellsPlaceAndQuotesWhereNeeded) {
    // Rows whose first cells are empty keep their separators.
    EXPECT_EQ(kTable.csv(),
              "name,ns,note\n"
              "digital,0.5,\n"
              ",12,\"a, \"\"b\"\"\"\n"
              ",,\n");
}

TEST(TextTable, MarkdownAlignsNumbersRight) {
    EXPECT_EQ(kTable.markdown(),
              "| name | ns | note |\n"
              "|---|---:|---|\n"
              "| digital | 0.5 |  |\n"
              "|  | 12 | a, \"b\" |\n"
              "|  |  |  |\n");
}

TEST(TextTable, NumbersIgnoreTheLocale) {
    EXPECT_EQ(fixed(2.5, 3), "2.500");
    EXPECT_EQ(shortest(0.1), "0.1");
    EXPECT_EQ(shortest(1e300), "1e+300");
}

}  // namespace
}  // namespace zembrat
