/*
 * Sets out the title and parts as plain text: each table is fitted to the width first, then the
 * whole is wrapped, which leaves lines that already fit alone.
 */
#include "document/renderers.h"

namespace zembrat {

std::string tableRendered(const Document& document, TextWidth width) {
    std::string text = document.title.empty() ? "" : document.title + '\n';
    for (const Part& part : document.parts) {
        text += part.table
                    ? shownIn(*part.table, ShownIn::Text).fitted(width, part.table->keys) + '\n'
                    : part.words;
    }
    return wrapped(text, width);
}

}  // namespace zembrat
