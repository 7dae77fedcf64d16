#include <QJsonDocument>

#include "document/document.h"
#include "document/renderers.h"

namespace zembrat {

QJsonArray Sheet::objects() const {
    QJsonArray objects;
    for (const std::vector<Cell>& row : rows) {
        QJsonObject object;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (shows(columns[i].shownIn, ShownIn::Json)) {
                object.insert(QString::fromStdString(columns[i].key), row[i].value);
            }
        }
        objects.append(object);
    }
    return objects;
}

std::string cellText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? "true" : "false";
        case QJsonValue::Double:
            return shortest(value.toDouble());
        case QJsonValue::String:
            return value.toString().toStdString();
        case QJsonValue::Array: {
            std::string text;
            for (const QJsonValue item : value.toArray()) {
                text += (text.empty() ? "" : " ") + cellText(item);
            }
            return text;
        }
        case QJsonValue::Object:
            return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return "";
    }
    return "";
}

TextTable shownIn(const Sheet& sheet, ShownIn format) {
    const bool text = format == ShownIn::Text;
    TextTable table;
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
