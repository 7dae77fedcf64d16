/*
 * Hands a document to the one renderer its format calls for; the width goes to the table renderer
 * alone, as the other formats do not break lines to fit.
 */
#include "document/render.h"

#include "document/renderers.h"
#include "support/unreachable.h"

namespace zembrat {

std::string rendered(const Document& document, Format format, TextWidth width) {
    switch (format) {
        case Format::Table:
            return tableRendered(document, width);
        case Format::Json:
            return jsonRendered(document);
        case Format::Csv:
            return csvRendered(document);
        case Format::Markdown:
            return markdownRendered(document);
        case Format::Html:
            return htmlRendered(document);
    }
    // Reached only by a value outside the enumeration, since each case returns.
    unreachable();
}

}  // namespace zembrat
