#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zembrat {

// The value every document's data formats are made of. Its objects keep their keys sorted, so
// that a document is written the same way every time.
using JsonValue = nlohmann::json;

// Indented text, four spaces a level, ending in a newline. Text that is not UTF-8 (a path, a
// plugin's name) is written with replacement characters rather than refused.
std::string jsonText(const JsonValue& value);
// On one line, as a CSV cell holds an object.
std::string compactJsonText(const JsonValue& value);

// The most values a text read as JSON may hold: more than any document this program writes
// (whose numbers take more than eight bytes each in a file of at most 64 MiB), few enough that
// its tree takes no more than a few hundred MiB.
inline constexpr std::size_t kMostJsonValues = std::size_t{8} << 20;

// The bytes read as JSON, or none where they are not, or hold more than kMostJsonValues
// values, with what is wrong in error.
std::optional<JsonValue> parsedJson(std::string_view bytes, std::string& error);

// What a document read back holds, read as leniently as a file that may come from anywhere
// needs, each reader checking what it takes. At a key: a value that is_discarded() (no value at
// all, as against null) where the value is no object or has no such key.
const JsonValue& at(const JsonValue& object, std::string_view key);
// The value as a number, a text, a list or a truth; where it is none, the fallback, or an empty
// one.
double numberIn(const JsonValue& value, double fallback = 0);
// A whole number a double holds exactly (within 2^53 either side of 0), or one an int holds;
// the fallback for any other value.
std::int64_t wholeNumberIn(const JsonValue& value, std::int64_t fallback);
int wholeIn(const JsonValue& value, int fallback);
std::string textIn(const JsonValue& value, const std::string& fallback = {});
const JsonValue& listIn(const JsonValue& value);
bool truthIn(const JsonValue& value);

}  // namespace zembrat
