/*
 * Turns a sheet into what the formats take: JSON objects, or a text table of the columns one
 * format shows. Cells are matched to columns by position, so each row needs a cell for each
 * column, hidden ones included.
 */
#include "document/document.h"
#include "document/renderers.h"

namespace zembrat {

JsonValue Sheet::objects() const {
    JsonValue objects = JsonValue::array();
    for (const std::vector<Cell>& row : rows) {
        JsonValue object = JsonValue::object();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (shows(columns[i].shownIn, ShownIn::Json)) {
                object[columns[i].key] = row[i].value;
            }
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

// Lists are written by recursion: [1, 2.5, true] gives "1 2.5 true". A null item adds no text of
// its own, and an object becomes one line of JSON.
std::string cellText(const JsonValue& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number()) {
        return shortest(value.get<double>());
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array()) {
        std::string text;
        for (const JsonValue& item : value) {
            text += (text.empty() ? "" : " ") + cellText(item);
        }
        return text;
    }
    return value.is_object() ? compactJsonText(value) : "";
}

TextTable shownIn(const Sheet& sheet, ShownIn format) {
    const bool text = format == ShownIn::Text;
    TextTable table;
    // Positions in the sheet of the columns kept, as hidden ones would otherwise shift the cells
    // under the wrong headers.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        const Column& column = sheet.columns[i];
        if (shows(column.shownIn, format)) {
            shown.push_back(i);
            table.columns.push_back(
                {text ? column.header : column.key, text && column.rightAligned});
        }
    }
    for (const std::vector<Cell>& row : sheet.rows) {
        std::vector<std::string>& cells = table.rows.emplace_back();
        for (const std::size_t i : shown) {
            cells.push_back(text ? row[i].text : cellText(row[i].value));
        }
    }
    return table;
}

}  // namespace zembrat
