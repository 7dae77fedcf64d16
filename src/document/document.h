#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "document/json.h"

namespace zembrat {

// A document as every format writes it, declared once: the formats differ only in which
// parts they take and how they set them out, which is the renderers' business (render.h).

// What each document says it is, so that a reader can tell one from another: its name and the
// version of its layout, counted for each document on its own.
struct DocumentKind {
    const char* name;
    int schema;
};

// Every document the report writes, with the version of its layout.
inline constexpr DocumentKind kRunReportDocument{"run", 2};
inline constexpr DocumentKind kComparisonDocument{"comparison", 3};
inline constexpr DocumentKind kSweepDocument{"sweep", 4};
inline constexpr DocumentKind kPrimitiveListDocument{"primitives", 1};
inline constexpr DocumentKind kHistoryDocument{"history", 1};

// The formats that show a field: those people read (the table and Markdown), CSV and JSON.
enum class ShownIn : unsigned { Text = 1, Csv = 2, Json = 4, Data = Csv | Json, Everywhere = 7 };

constexpr ShownIn operator|(ShownIn a, ShownIn b) {
    return static_cast<ShownIn>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

inline bool shows(ShownIn where, ShownIn format) {
    return (static_cast<unsigned>(where) & static_cast<unsigned>(format)) != 0;
}

// One cell: the value the data formats write, and the text the tables show.
struct Cell {
    JsonValue value;
    std::string text;
};

enum class Align { Left, Right };

struct Column {
    std::string key;     // in CSV and JSON
    std::string header;  // in the tables
    bool rightAligned = false;
    ShownIn shownIn = ShownIn::Everywhere;
};

// Rows under columns, before any format has set them out.
struct Sheet {
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    // The leading columns that name a row, led again by each part of a table split to fit.
    std::size_t keys = 1;

    // Each row as an object of its JSON columns.
    JsonValue objects() const;
};

// A value as a CSV cell writes it: nothing for null, numbers in their shortest exact text, a
// list's items between spaces.
std::string cellText(const JsonValue& value);

// The part a row holds, where it holds one: for through() below.
template <typename Part>
const Part* partIn(const std::optional<Part>& part) {
    return part ? &*part : nullptr;
}

// One field of a row, declared once for every format: its key, its header, the value the data
// formats write and the text the tables show (by default the value as CSV writes it).
template <typename Row>
struct Field {
    using Value = std::function<JsonValue(const Row&)>;
    using Text = std::function<std::string(const Row&)>;

    std::string key;
    std::string header;
    Value value;
    Text text;
    bool rightAligned;
    ShownIn shownIn;

    // In every format.
    static Field shown(std::string key, std::string header, Value value, Text text = {},
                       Align align = Align::Left) {
        return {std::move(key),  std::move(header),     std::move(value),
                std::move(text), align == Align::Right, ShownIn::Everywhere};
    }
    // In CSV, JSON or both: a figure the tables leave out, or show with another.
    static Field dataOnly(std::string key, Value value, ShownIn where = ShownIn::Data) {
        return {std::move(key), {}, std::move(value), {}, false, where};
    }
    // In the tables: a text the data formats hold as separate values.
    static Field textOnly(std::string header, Text text, Align align = Align::Left) {
        return {{},
                std::move(header),
                [](const Row&) { return JsonValue(); },
                std::move(text),
                align == Align::Right,
                ShownIn::Text};
    }
};

template <typename Row>
using Fields = std::vector<Field<Row>>;

// The fields of a part of a row, as fields of the row: each reads the part the row points to,
// and where it points to none writes nothing, and shows the missing text.
template <typename Row, typename Part>
Fields<Row> through(const Fields<Part>& fields, std::function<const Part*(const Row&)> part,
                    const std::string& missing = {}) {
    Fields<Row> joined;
    for (const Field<Part>& f : fields) {
        Field<Row> field{f.key, f.header, {}, {}, f.rightAligned, f.shownIn};
        field.value = [part, value = f.value](const Row& row) {
            const Part* p = part(row);
            return p ? value(*p) : JsonValue();
        };
        field.text = [part, value = f.value, text = f.text, missing](const Row& row) {
            const Part* p = part(row);
            return !p ? missing : text ? text(*p) : cellText(value(*p));
        };
        joined.push_back(std::move(field));
    }
    return joined;
}

// The fields, shown only in this format.
template <typename Row>
Fields<Row> onlyIn(Fields<Row> fields, ShownIn format) {
    for (Field<Row>& f : fields) {
        f.shownIn = format;
    }
    return fields;
}

// One after another.
template <typename Row>
Fields<Row> joined(std::initializer_list<Fields<Row>> lists) {
    Fields<Row> all;
    for (const Fields<Row>& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

// The row as an object of its JSON fields.
template <typename Row>
JsonValue objectOf(const Fields<Row>& fields, const Row& row) {
    JsonValue object = JsonValue::object();
    for (const Field<Row>& f : fields) {
        if (shows(f.shownIn, ShownIn::Json)) {
            object[f.key] = f.value(row);
        }
    }
    return object;
}

template <typename Row, typename Rows>
Sheet sheetOf(const Fields<Row>& fields, const Rows& rows, std::size_t keys = 1) {
    Sheet sheet{{}, {}, keys};
    for (const Field<Row>& f : fields) {
        sheet.columns.push_back({f.key, f.header, f.rightAligned, f.shownIn});
    }
    for (const Row& row : rows) {
        std::vector<Cell>& cells = sheet.rows.emplace_back();
        for (const Field<Row>& f : fields) {
            JsonValue value = f.value(row);
            std::string text = f.text ? f.text(row) : cellText(value);
            cells.push_back({std::move(value), std::move(text)});
        }
    }
    return sheet;
}

// A piece of the text formats: words as they stand, or a table.
struct Part {
    std::string words;
    std::optional<Sheet> table;
};

inline Part words(std::string text) {
    return {std::move(text), std::nullopt};
}
inline Part table(Sheet sheet) {
    return {{}, std::move(sheet)};
}

struct Document {
    DocumentKind kind;
    // The text formats: a title line (none where empty), then the parts in turn.
    std::string title;
    std::vector<Part> parts;
    // CSV: one sheet, its CSV columns.
    Sheet data;
    // JSON: the fields that follow the document's kind.
    JsonValue fields = JsonValue::object();
};

}  // namespace zembrat
