/*
 * Pairs each output format with the name it goes by, in one table that serves both directions of
 * lookup.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zembrat {

// The ways every document of the report can be written.
enum class Format { Table, Json, Csv, Markdown };

struct FormatName {
    Format format;
    const char* name;
};
// Each Format needs a row here, since formatName dereferences its match unchecked; a fifth format
// also means raising the array's size.
inline constexpr std::array<FormatName, 4> kFormatNames{{{Format::Table, "table"},
                                                         {Format::Json, "json"},
                                                         {Format::Csv, "csv"},
                                                         {Format::Markdown, "markdown"}}};

std::optional<Format> formatNamed(std::string_view name);
const char* formatName(Format format);

}  // namespace zembrat
