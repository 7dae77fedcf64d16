/*
 * Writes the document's data sheet alone, leaving out its title and parts.
 */
#include "document/renderers.h"

namespace zembrat {

std::string csvRendered(const Document& document) {
    return shownIn(document.data, ShownIn::Csv).csv();
}

}  // namespace zembrat
