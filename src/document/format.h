/*
 * Gives each output format its one-word name, held in a single table that both directions of
 * lookup below go through, so the two cannot disagree on a spelling.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "support/names.h"

namespace zembrat {

// The ways every document of the report can be written.
enum class Format { Table, Json, Csv, Markdown, Html };

// A format added to the enumeration needs a row here, the array's size raised to match, and a case
// in the switch of rendered().
inline constexpr std::array<Named<Format>, 5> kFormatNames{{{Format::Table, "table"},
                                                            {Format::Json, "json"},
                                                            {Format::Csv, "csv"},
                                                            {Format::Markdown, "markdown"},
                                                            {Format::Html, "html"}}};

inline const char* formatName(Format format) {
    return nameOf(kFormatNames, format);
}

inline std::optional<Format> formatNamed(std::string_view name) {
    return valueNamed(kFormatNames, name);
}

}  // namespace zembrat
