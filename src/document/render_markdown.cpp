#include "document/renderers.h"

namespace zembrat {

std::string markdownRendered(const Document& document) {
    std::string text = document.title.empty() ? "" : "## " + document.title + "\n\n";
    for (const Part& part : document.parts) {
        if (!part.table) {
            text += part.words;
            continue;
        }
        // A table stands after a blank line, or it would read as the paragraph's last line.
        if (!text.empty() && !text.ends_with("\n\n")) {
            text += '\n';
        }
        text += shownIn(*part.table, ShownIn::Text).markdown() + '\n';
    }
    return text;
}

}  // namespace zembrat
