#pragma once

#include <cmath>
#include <cstdint>

namespace zembrat {

// floor(sqrt(n)) for n >= 0, exact where a double's square root may be one off.
inline std::int64_t integerSquareRoot(std::int64_t n) {
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

}  // namespace zembrat
