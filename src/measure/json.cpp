#include "measure/json.h"

#include <QJsonDocument>

namespace zembrat {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

QJsonValue orNull(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<int>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<std::string>& value) {
    return value ? QJsonValue(text(*value)) : QJsonValue();
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray array;
    for (const double value : values) {
        array.append(value);
    }
    return array;
}

QJsonObject contextJson(const Context& context) {
    return {{"version", text(context.version)},
            {"date", text(context.date)},
            {"cpu", text(context.cpu)},
            {"cores", context.cores},
            {"kernel", text(context.kernel)},
            {"compiler", text(context.compiler)},
            {"build_type", text(context.buildType)},
            {"qt", text(context.qt)},
            {"governor", orNull(context.governor)},
            {"load_average", context.loadAverage},
            {"pinned_cpu", orNull(context.pinnedCpu)}};
}

QJsonObject document(const DocumentKind& kind, QJsonObject fields) {
    fields.insert("document", QString::fromLatin1(kind.name));
    fields.insert("schema", kind.schema);
    return fields;
}

std::string jsonText(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace zembrat
