#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrat {

// A value of an enumeration and the name the command line and the documents give it: each
// enumeration's names stand in one table of these.
template <typename Value>
struct Named {
    Value value;
    const char* name;
};

template <typename Value, std::size_t N>
const char* nameOf(const std::array<Named<Value>, N>& table, Value value) {
    return std::ranges::find(table, value, &Named<Value>::value)->name;
}

template <typename Value, std::size_t N>
std::optional<Value> valueNamed(const std::array<Named<Value>, N>& table, std::string_view name) {
    const auto entry = std::ranges::find(table, name, &Named<Value>::name);
    return entry == table.end() ? std::nullopt : std::optional(entry->value);
}

template <typename Value, std::size_t N>
std::vector<std::string> namesOf(const std::array<Named<Value>, N>& table) {
    std::vector<std::string> names;
    for (const Named<Value>& entry : table) {
        names.emplace_back(entry.name);
    }
    return names;
}

}  // namespace zembrat
