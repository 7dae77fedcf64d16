#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

// Our methods and yardsticks are built into the program; each library's entries are a module,
// loaded only where a command needs them, so that one measuring our own lines opens none of
// the libraries (nor their contexts, nor Mesa's compiler).

// One module of this build, as loading it went.
struct ModuleStatus {
    std::string name;                    // "cairo"; its entries' module
    std::filesystem::path file;          // where it was looked for
    std::optional<std::string> failure;  // why it could not be taken; none where it was
};

struct AvailablePrimitives {
    std::vector<PrimitiveEntry> entries;  // the built-in ones, then each module's
    std::vector<ModuleStatus> modules;    // every module of this build, taken or not
};

// The entries built into the program, in the registry's order.
std::vector<PrimitiveEntry> builtInPrimitives();
// Their names, in that order.
std::vector<std::string> builtInPrimitiveNames();
// A module's entries are named for it: "cairo", "cairo-aa". The module whose entry a name
// would be: the longest module name that the name is, or begins with before a '-'.
std::optional<std::string> moduleOf(const std::string& entryName);

// The built-in entries and those of every module of this build, found in the folder. A module
// that is missing, of another build, failing as it makes its entries or making one not named
// for it is left out, and its status says why.
AvailablePrimitives availablePrimitives(const std::filesystem::path& moduleFolder);
// The same with only the modules named: none, for our own entries alone.
AvailablePrimitives availablePrimitives(const std::filesystem::path& moduleFolder,
                                        const std::vector<std::string>& modules);
// Where the running program's modules lie: as installed, the package's private library folder;
// in the build tree, the folder laid out the same way beside the programs.
std::filesystem::path programModuleFolder();

}  // namespace zembrat
