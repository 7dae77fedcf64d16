#pragma once

#include <stdexcept>

#include "primitives/line_primitive.h"

namespace zembrat {

// A plugin that crashed, or wrote past its raster, while drawing: what it was drawing and how
// it ended, in one line.
class PluginFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws every segment the accuracy check would give the entry, in a child process, before the
// entry runs in this one: someone's unfinished code that crashes takes only the child with it.
// Throws PluginFault if the child ends otherwise than well.
void tryApart(const PrimitiveEntry& entry);

}  // namespace zembrat
