#pragma once

#include <cstddef>
#include <cstdint>

namespace zembrat {

// An 8-bit raster in memory: height rows of width bytes, stride bytes apart. A view: whoever
// makes it owns the bytes.
struct Raster8 {
    std::uint8_t* pixels;
    int width;
    int height;
    std::ptrdiff_t stride;
};

}  // namespace zembrat
