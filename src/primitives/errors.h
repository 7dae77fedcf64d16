#pragma once

#include <stdexcept>
#include <string>

namespace zembrat {

// A library that could not make the raster or the drawing state a primitive needs.
class PrimitiveSetUpError : public std::runtime_error {
public:
    PrimitiveSetUpError(const std::string& library, const std::string& reason)
        : std::runtime_error(library + " could not set up its line primitive: " + reason) {}
};

}  // namespace zembrat
