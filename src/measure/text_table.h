#pragma once

#include <string>
#include <vector>

namespace zembrat {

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
    // A Markdown pipe table.
    std::string markdown() const;
    // RFC 4180: a header line, then a line a row; cells quoted where they need it.
    std::string csv() const;
};

// Numbers as the formats write them, whatever the user's locale.
std::string fixed(double value, int decimals);
// The shortest text that reads back as the same double.
std::string shortest(double value);

}  // namespace zembrat
