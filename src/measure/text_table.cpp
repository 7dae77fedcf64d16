/*
 * Lays out one set of columns and rows as padded plain text, Markdown or CSV, building a new
 * string and leaving the table as it was. Plain text takes two passes, since no line can be padded
 * before the widest cell of its columns is known. The number helpers at the end give text that
 * does not depend on the user's locale.
 */
#include "measure/text_table.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zembrat {

namespace {

// Characters, not bytes: UTF-8 continuation bytes take no room of their own.
std::size_t displayWidth(const std::string& cell) {
    // Continuation bytes have 10 as their top two bits, so a two-byte letter counts once, by its
    // first byte.
    return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& cell, std::size_t width, bool right) {
    // The min keeps the unsigned subtraction from wrapping round when a cell is wider than asked;
    // it then gets no padding.
    const std::string padding(width - std::min(width, displayWidth(cell)), ' ');
    return right ? padding + cell : cell + padding;
}

std::string csvCell(const std::string& cell) {
    if (cell.find_first_of(",\"\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (const char c : cell) {
        // A quote inside a quoted cell is doubled, so a"b becomes "a""b".
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + '"';
}

}  // namespace

std::string TextTable::aligned() const {
    std::vector<std::size_t> widths;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::size_t width = displayWidth(columns[i].header);
        for (const auto& row : rows) {
            // Each row needs a cell for every column here, as the index is not checked. The other
            // two formats go by the row's own length.
            width = std::max(width, displayWidth(row[i]));
        }
        widths.push_back(width);
    }
    std::string text;
    const auto line = [&](const auto& cellOf) {
        std::string out;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out += i == 0 ? "" : "  ";
            out += padded(cellOf(i), widths[i], columns[i].rightAligned);
        }
        // Drops the padding after the last cell. On a line of nothing but spaces the search gives
        // npos, which plus one is 0, so the whole line is erased.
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
            text += ' ' + cell + " |";
        }
        text += '\n';
    }
    return text;
}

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
    // Keeps the decimal point a point and the thousands ungrouped, whatever global locale the
    // program has set.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(decimals) << value;
    return stream.str();
}

std::string shortest(double value) {
    char text[32];
    // Without a precision this writes the fewest digits that read back as the same double, 0.1 as
    // 0.1, and 32 characters are enough for that. It adds no terminating null, hence the string
    // built from both ends.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "nan";
}

}  // namespace zembrat
