/*
 * Both lookups search kFormatNames, one by name and one by enumerator.
 */
#include "measure/format.h"

#include <algorithm>

namespace zembrat {

std::optional<Format> formatNamed(std::string_view name) {
    const auto entry = std::ranges::find(kFormatNames, name, &FormatName::name);
    return entry == kFormatNames.end() ? std::nullopt : std::optional(entry->format);
}

// The result is dereferenced without an end check, so the format must have a row in the table.
const char* formatName(Format format) {
    return std::ranges::find(kFormatNames, format, &FormatName::format)->name;
}

}  // namespace zembrat
