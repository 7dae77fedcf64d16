/*
 * Writes the document's fields as indented JSON, its kind and schema set on a copy.
 */
#include "document/keys.h"
#include "document/renderers.h"

namespace zembrat {

std::string jsonRendered(const Document& document) {
    JsonValue fields = document.fields;
    fields[key::kDocument] = document.kind.name;
    fields[key::kSchema] = document.kind.schema;
    return jsonText(fields);
}

}  // namespace zembrat
