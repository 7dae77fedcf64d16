#include <QJsonDocument>

#include "document/keys.h"
#include "document/renderers.h"

namespace zembrat {

std::string jsonRendered(const Document& document) {
    QJsonObject fields = document.fields;
    fields.insert(key::kDocument, QString::fromLatin1(document.kind.name));
    fields.insert(key::kSchema, document.kind.schema);
    return QJsonDocument(fields).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace zembrat
