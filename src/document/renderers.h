#pragma once

#include <string>

#include "document/document.h"
#include "document/text_table.h"

namespace zembrat {

// One renderer a format, each in a file of its own; render.cpp picks among them.
std::string tableRendered(const Document& document, TextWidth width);
std::string markdownRendered(const Document& document);
std::string csvRendered(const Document& document);
std::string jsonRendered(const Document& document);
// A page a browser draws, the document's JSON inside it (page.h).
std::string htmlRendered(const Document& document);

// The sheet's columns that the format shows, as a text table: their headers and texts for the
// tables, their keys and values for CSV.
TextTable shownIn(const Sheet& sheet, ShownIn format);

}  // namespace zembrat
