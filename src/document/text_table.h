#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zembrat {

// How wide a text may be: a terminal's columns, or no bound at all (--wide).
using TextWidth = std::optional<std::size_t>;

// Rows of cells under named columns, written out as the report's text formats want them.
struct TextTable {
    struct Column {
        std::string header;
        bool rightAligned;
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;

    // Padded with spaces, two between columns.
    std::string aligned() const;
    // As aligned, but no line wider than the width: the columns that do not fit go to further
    // tables below, each led again by the first keys columns (those that name a row), and a
    // cell too wide for any table is broken between words over several lines.
    std::string fitted(TextWidth width, std::size_t keys) const;
    // A Markdown pipe table.
    std::string markdown() const;
    // RFC 4180: a header line, then a line a row; cells quoted where they need it.
    std::string csv() const;
};

// Each line of the text no wider than the width, broken between words.
std::string wrapped(const std::string& text, TextWidth width);

// Numbers as the formats write them, whatever the user's locale.
std::string fixed(double value, int decimals);
// Rounded to this many significant digits, but never to a place before the units: 0.00213,
// 2.33, 1064.
std::string significant(double value, int digits);
// The shortest text that reads back as the same double.
std::string shortest(double value);

}  // namespace zembrat
