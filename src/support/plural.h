#pragma once

#include <cstddef>
#include <string>

namespace zembrat {

// A count and its noun as a sentence says them: "1 process", "3 processes".
inline std::string plural(std::size_t count, const std::string& noun, const std::string& nouns) {
    return std::to_string(count) + ' ' + (count == 1 ? noun : nouns);
}

}  // namespace zembrat
