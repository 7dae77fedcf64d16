/*
 * Holds the text forms of a table to exact output: aligned columns, CSV, Markdown, and the fitted
 * form that must keep within a width. Two constant tables feed these tests, a small one with empty
 * cells and quotes and a wide one whose widths decide where fitted splits or breaks. The rest
 * checks the helpers for wrapping lines and for writing numbers.
 */
#include "document/text_table.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

// The flag beside a heading aligns its column right. The last row is empty throughout, which
// aligned writes as a blank line and CSV as bare separators.
const TextTable kTable{{{"name", false}, {"ns", true}, {"note", false}},
                       {{"digital", "0.5", ""}, {"", "12", "a, \"b\""}, {"", "", ""}}};

TEST(TextTable, AlignedPadsEachColumnToItsWidestCell) {
    // The columns are 7, 3 and 4 or more wide with two spaces between, and no row keeps trailing
    // spaces.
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

TEST(TextTable, MarkdownEscapesABarInACell) {
    // Left bare, the bar would end the cell and begin another column.
    const TextTable table{{{"version", false}}, {{"1.0 | beta"}}};
    EXPECT_EQ(table.markdown(), "| version |\n|---|\n| 1.0 \\| beta |\n");
}

// The columns are 7, 5, 6, 9 and 25 wide, which with four gaps of two makes 60.
const TextTable kWideTable{
    {{"method", false}, {"mode", false}, {"median", true}, {"interval", true}, {"note", false}},
    {{"digital", "long", "2.5", "2.4-2.6", "the quick brown fox jumps"},
     {"real", "short", "12.0", "11.9-12.3", "over"}}};

TEST(TextTable, FittedIsAlignedWhereTheTableFitsOrNoWidthIsSet) {
    // The second argument is the number of leading key columns, which are repeated in each further
    // table.
    EXPECT_EQ(kWideTable.fitted(std::nullopt, 2), kWideTable.aligned());
    EXPECT_EQ(kWideTable.fitted(200, 2), kWideTable.aligned());
}

TEST(TextTable, FittedMovesColumnsThatDoNotFitBelowLedByTheKeys) {
    // The first four columns take 33, leaving 6 for the note after a gap, so it moves below. There
    // the keys and gaps take 16, and 16 + 25 is exactly 41.
    EXPECT_EQ(kWideTable.fitted(41, 2),
              "method   mode   median   interval\n"
              "digital  long      2.5    2.4-2.6\n"
              "real     short    12.0  11.9-12.3\n"
              "\n"
              "method   mode   note\n"
              "digital  long   the quick brown fox jumps\n"
              "real     short  over\n");
}

TEST(TextTable, FittedBreaksACellTooWideForAnyTableBetweenWords) {
    // Only the last table is compared, from the last "method" on. Beside the keys 26 - 16 = 10
    // characters remain, so "the quick" fits but "the quick brown" does not.
    EXPECT_EQ(kWideTable.fitted(26, 2).substr(kWideTable.fitted(26, 2).rfind("method")),
              "method   mode   note\n"
              "digital  long   the quick\n"
              "                brown fox\n"
              "                jumps\n"
              "real     short  over\n");
}

TEST(TextTable, FittedBreaksTextBesideTheOthersWhereItHasRoomEnough) {
    // One short of the full 60: the note gets 24 characters, and only "jumps" goes to a second
    // line.
    EXPECT_EQ(kWideTable.fitted(59, 2),
              "method   mode   median   interval  note\n"
              "digital  long      2.5    2.4-2.6  the quick brown fox\n"
              "                                   jumps\n"
              "real     short    12.0  11.9-12.3  over\n");
}

TEST(TextTable, WrappedBreaksOnlyTheLinesThatAreTooLong) {
    EXPECT_EQ(wrapped("short line\na line that is much too long\n", 12),
              "short line\na line that\nis much too\nlong\n");
    EXPECT_EQ(wrapped("a line that is much too long\n", std::nullopt),
              "a line that is much too long\n");
}

TEST(TextTable, NumbersIgnoreTheLocale) {
    EXPECT_EQ(fixed(2.5, 3), "2.500");
    EXPECT_EQ(shortest(0.1), "0.1");
    EXPECT_EQ(shortest(1e300), "1e+300");
}

TEST(TextTable, SignificantDigitsKeepSmallValuesAndWholeLargeOnes) {
    // Rounding can add a digit before the point: 9.996 becomes "10.0", not "10.00". Digits before
    // the point are never dropped, so 1064.4 keeps four.
    const std::pair<double, std::string> cases[] = {
        {0.0021349, "0.00213"}, {2.333, "2.33"}, {9.996, "10.0"},       {99.96, "100"},
        {1064.4, "1064"},       {0, "0.00"},     {-0.04567, "-0.0457"}, {1.0, "1.00"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(significant(value, 3), text) << value;
    }
}

}  // namespace
}  // namespace zembrat
