#pragma once

#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

// Each source file's entries; a library's file is built only where the library was found.
std::vector<PrimitiveEntry> zembratPrimitives();
std::vector<PrimitiveEntry> runsPrimitives();
std::vector<PrimitiveEntry> wuPrimitives();
std::vector<PrimitiveEntry> limitPrimitives();
std::vector<PrimitiveEntry> cairoPrimitives();
std::vector<PrimitiveEntry> qtPrimitives();
std::vector<PrimitiveEntry> sdl2Primitives();
std::vector<PrimitiveEntry> gdPrimitives();

}  // namespace zembrat
