/*
 * Sets out tables of text as aligned columns, Markdown or CSV, and writes numbers as text. To fit
 * a width, the columns are measured, shared out into groups that each repeat the key columns, and
 * each group is cut out as a table of its own and aligned. Only a group's last column is ever
 * broken over several lines. Widths count UTF-8 code points, and each row must have a cell for
 * each column.
 */
#include "document/text_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zembrat {

namespace {

// A cell's '|' would end it early: Markdown takes it escaped.
std::string markdownCell(const std::string& cell) {
    std::string escaped;
    for (const char c : cell) {
        escaped += c == '|' ? "\\|" : std::string(1, c);
    }
    return escaped;
}

// Characters, not bytes: UTF-8 continuation bytes take no room of their own.
std::size_t displayWidth(const std::string& cell) {
    // Continuation bytes have the form 10xxxxxx, so a two-byte "é" counts once.
    return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A cell wider than the width gets no padding; without the min the unsigned subtraction would wrap
// round to a huge count.
std::string padded(const std::string& cell, std::size_t width, bool right) {
    const std::string padding(width - std::min(width, displayWidth(cell)), ' ');
    return right ? padding + cell : cell + padding;
}

// Quotes are added only where a comma, quote or newline calls for them, and inner quotes are
// doubled: a"b becomes "a""b".
std::string csvCell(const std::string& cell) {
    if (cell.find_first_of(",\"\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + '"';
}

// The text broken between words into lines no wider than the width; a word wider than that
// stands alone on its line.
std::vector<std::string> wordLines(const std::string& text, std::size_t width) {
    // Starting with one empty line keeps back() valid and gives blank text one line, which
    // partOf() needs to write a row at all. Runs of spaces between words shrink to one.
    std::vector<std::string> lines{""};
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (displayWidth(line) + 1 + displayWidth(word) <= width) {
            line += ' ' + word;
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

std::vector<std::size_t> columnWidths(const TextTable& table) {
    std::vector<std::size_t> widths;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        std::size_t width = displayWidth(table.columns[i].header);
        for (const auto& row : table.rows) {
            width = std::max(width, displayWidth(row[i]));
        }
        widths.push_back(width);
    }
    return widths;
}

// A text column goes beside the others, broken over several lines, where it has this much
// room; else it starts a table of its own.
constexpr std::size_t kLeastRoomForText = 12;

// The columns in groups that each fit the width beside the first keys columns, in order; the
// last of a group may need breaking.
std::vector<std::vector<std::size_t>> columnGroups(const TextTable& table,
                                                   const std::vector<std::size_t>& widths,
                                                   std::size_t width, std::size_t keys) {
    // The caller sees to it that there are more columns than keys. With a width of 40, one key 8
    // wide and columns of 30 and 10, the first fills the line exactly (8 + 2 + 30) and the second
    // starts a new group beside the key.
    std::vector<std::size_t> keyColumns;
    std::size_t keyWidth = 0;
    for (std::size_t i = 0; i < keys; ++i) {
        keyColumns.push_back(i);
        keyWidth += widths[i] + (i == 0 ? 0 : 2);
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> group = keyColumns;
    std::size_t used = keyWidth;
    for (std::size_t i = keys; i < widths.size(); ++i) {
        // What is left after the two-space gap, or 0 where the line is already full.
        const std::size_t room = width - std::min(width, used + 2);
        const bool breakable =
            !table.columns[i].rightAligned && room >= std::min(widths[i], kLeastRoomForText);
        // A group holding only keys takes the next column however wide it is; closing it instead
        // would give a table of keys alone.
        if (group.size() > keys && widths[i] > room && !breakable) {
            groups.push_back(group);
            group = keyColumns;
            used = keyWidth;
        }
        group.push_back(i);
        used += 2 + widths[i];
        if (used > width) {  // broken to fit: nothing more goes beside it
            groups.push_back(group);
            group = keyColumns;
            used = keyWidth;
        }
    }
    // Right after a group is closed the new one holds only the keys, and is dropped if no column
    // followed.
    if (group.size() > keys) {
        groups.push_back(group);
    }
    return groups;
}

// The group's columns of the table; where they are too wide together, the last one's cells
// broken over as many rows as they need.
TextTable partOf(const TextTable& table, const std::vector<std::size_t>& group,
                 const std::vector<std::size_t>& widths, std::size_t width) {
    std::size_t used = 0;
    for (const std::size_t i : group) {
        used += widths[i] + (used == 0 ? 0 : 2);
    }
    const std::size_t last = group.back();
    // With a width of 40, a key of 8 and a text of 50, used is 60 and over is 20, which leaves the
    // text 30. Where the group fits, over is 0 and no cell is broken.
    const std::size_t over = used - std::min(used, width);
    // At least 1, even where the other columns alone fill the width.
    const std::size_t room = std::max<std::size_t>(1, widths[last] - std::min(widths[last], over));
    TextTable part;
    for (const std::size_t i : group) {
        part.columns.push_back(table.columns[i]);
    }
    for (const auto& row : table.rows) {
        std::vector<std::vector<std::string>> cells;
        for (const std::size_t i : group) {
            cells.push_back(i == last && displayWidth(row[i]) > room
                                ? wordLines(row[i], room)
                                : std::vector<std::string>{row[i]});
        }
        // Only the last column can have more than one line, so its count sets the number of rows;
        // the other columns are blank after the first.
        for (std::size_t line = 0; line < cells.back().size(); ++line) {
            std::vector<std::string>& out = part.rows.emplace_back();
            for (const std::vector<std::string>& cell : cells) {
                out.push_back(line < cell.size() ? cell[line] : "");
            }
        }
    }
    return part;
}

}  // namespace

std::string TextTable::fitted(TextWidth width, std::size_t keys) const {
    // With no column beyond the keys there would be no groups, and so no text at all.
    if (!width || columns.size() <= keys) {
        return aligned();
    }
    const std::vector<std::size_t> widths = columnWidths(*this);
    std::string text;
    for (const std::vector<std::size_t>& group : columnGroups(*this, widths, *width, keys)) {
        // Each part ends in a newline already, so the one added here leaves a blank line between
        // parts.
        text += (text.empty() ? "" : "\n") + partOf(*this, group, widths, *width).aligned();
    }
    return text;
}

std::string wrapped(const std::string& text, TextWidth width) {
    if (!width) {
        return text;
    }
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A line that fits is copied untouched, since wordLines() would collapse the runs of
        // spaces that align a table's columns.
        if (displayWidth(line) <= *width) {
            out += line + '\n';
            continue;
        }
        for (const std::string& part : wordLines(line, *width)) {
            out += part + '\n';
        }
    }
    return out;
}

std::string TextTable::aligned() const {
    const std::vector<std::size_t> widths = columnWidths(*this);
    std::string text;
    const auto line = [&](const auto& cellOf) {
        std::string out;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out += i == 0 ? "" : "  ";
            out += padded(cellOf(i), widths[i], columns[i].rightAligned);
        }
        // Drops the padding after the last visible cell. On a line of nothing but spaces the
        // search gives npos, which plus one wraps to 0, so the whole line is erased.
        out.erase(out.find_last_not_of(' ') + 1);
        text += out + '\n';
    };
    line([&](std::size_t i) { return columns[i].header; });
    for (const auto& row : rows) {
        line([&](std::size_t i) { return row[i]; });
    }
    return text;
}

std::string TextTable::markdown() const {
    std::string header = "|";
    std::string rule = "|";
    for (const Column& column : columns) {
        header += ' ' + column.header + " |";
        rule += column.rightAligned ? "---:|" : "---|";
    }
    std::string text = header + '\n' + rule + '\n';
    for (const auto& row : rows) {
        text += '|';
        for (const std::string& cell : row) {
            text += ' ' + markdownCell(cell) + " |";
        }
        text += '\n';
    }
    return text;
}

// The header line comes from Column::header, where shownIn() has put the keys for CSV.
std::string TextTable::csv() const {
    const auto line = [](const auto& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += i == 0 ? "" : ",";
            out += csvCell(cells[i]);
        }
        return out + '\n';
    };
    std::vector<std::string> headers;
    for (const Column& column : columns) {
        headers.push_back(column.header);
    }
    std::string text = line(headers);
    for (const auto& row : rows) {
        text += line(row);
    }
    return text;
}

std::string fixed(double value, int decimals) {
    std::ostringstream stream;
    // The classic locale keeps the decimal mark a point and the digits ungrouped, whatever the
    // global locale is.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(decimals) << value;
    return stream.str();
}

std::string significant(double value, int digits) {
    // Zero and the non-finite values have no usable logarithm to take a magnitude from; zero to
    // three digits is 0.00.
    if (value == 0 || !std::isfinite(value)) {
        return fixed(value, digits - 1);
    }
    // The power of ten of the leading digit: for 0.01234 it is -2, so three digits need 3 - 1 + 2
    // = 4 decimals, giving 0.0123. Digits before the point are never rounded away: 1234 to three
    // digits stays 1234.
    int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const double scale = std::pow(10.0, digits - 1 - magnitude);
    // 9.996 to three digits is 10.0, not 10.00.
    magnitude += std::abs(std::round(value * scale)) >= std::pow(10.0, digits) ? 1 : 0;
    return fixed(value, std::max(0, digits - 1 - magnitude));
}

// The fewest characters that read back as the same double. to_chars writes no terminating null, so
// the string is built from both ends.
std::string shortest(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "nan";
}

}  // namespace zembrat
