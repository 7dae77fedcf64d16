#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrat {

// The name a mistyped one most likely meant: the nearest by edits (a letter put in, left out,
// changed, or two swapped), where it is near enough to be a slip rather than another word;
// none otherwise, or where two are as near.
std::optional<std::string> nearestName(const std::string& given,
                                       const std::vector<std::string>& names);

// " (did you mean NAME?)" for the nearest name, or nothing.
std::string didYouMean(const std::string& given, const std::vector<std::string>& names);

}  // namespace zembrat
