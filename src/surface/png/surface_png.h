#pragma once

#include <stdexcept>
#include <string>

#include "surface/drawing_surface.h"

namespace zembrat {

// A PNG that could not be made (libpng's own failure; out of memory).
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The surface as an indexed PNG in its own colour table, each pixel enlarged to zoom by zoom:
// the palette indices as they are, as the window shows them. Throws PngError.
std::string pngOf(const DrawingSurface& surface, int zoom);

}  // namespace zembrat
