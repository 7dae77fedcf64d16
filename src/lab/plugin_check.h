#pragma once

#include <stdexcept>
#include <string>

#include "primitives/line_primitive.h"

namespace zembrat {

// A plugin that crashed, or wrote past its raster, while drawing: what it was drawing and how
// it ended, in one line.
class PluginFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Someone's unfinished code runs first in a child process, before it runs in this one: a crash,
// an exit or a loop that never ends takes only the child with it. Each throws PluginFault, in
// one line naming the plugin, what it was doing and how it ended, if the child ends otherwise
// than well, or makes no step for kStepAtMost.
inline constexpr int kStepAtMostS = 5;

// Loads the plugin, makes its state and lets it go: its constructors, its entry function,
// create and destroy.
void tryLoadingApart(const std::string& path);
// Draws every segment the accuracy check would give the entry, on a raster of that pitch.
void tryApart(const PrimitiveEntry& entry, const RowPitch& pitch);

}  // namespace zembrat
