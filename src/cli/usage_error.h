#pragma once

#include <stdexcept>

namespace zembrat {

// A command line the report cannot follow; what() says which part and why, on one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zembrat
