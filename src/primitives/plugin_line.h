#pragma once

#include <stdexcept>
#include <string>

#include "primitives/line_primitive.h"

namespace zembrat {

// A plugin that cannot be taken: not a shared object, no entry symbol, another ABI, a bad name
// or a missing function. Nothing of it has run but its loading.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a name is one a plugin may take: lower-case letters, digits and '-', not empty.
bool pluginNameIsWellFormed(const std::string& name);

// Where this process's standard output carries its results, or carries nothing of worth (a
// measuring process's goes to its standard error).
enum class StandardOutput { Results, Free };

// The plugin at path made an entry like any other: it draws into a raster of its own, with a
// page either side that any access ends the process at. A path without a slash is taken from
// the working folder, not searched for. Where standard output carries results, whatever the
// plugin's code prints (as it loads, makes its state, draws or ends) goes to standard error
// instead. Throws PluginError.
PrimitiveEntry loadPlugin(const std::string& path, StandardOutput standardOutput);

}  // namespace zembrat
