#pragma once

#include <string>

#include "document/document.h"
#include "document/format.h"
#include "document/text_table.h"

namespace zembrat {

// The document in the format, by that format's renderer; the width bounds the table format's
// lines.
std::string rendered(const Document& document, Format format, TextWidth width);

}  // namespace zembrat
