#pragma once
// What a module of library entries hands the lab when it is loaded.
#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

// The module's entries, made when it is loaded. Module and program hand each other C++
// objects, so a module is taken only by the build that made it.
struct LibraryModule {
    const char* build;  // ZEMBRAT_MODULE_BUILD, as the module was compiled
    std::vector<PrimitiveEntry> (*entries)();
};

inline constexpr const char* kLibraryModuleSymbol = "zembrat_library_module";

}  // namespace zembrat

// The one symbol a module exports: ZEMBRAT_LIBRARY_MODULE(zembrat::cairoEntries) at the end of
// the entry file.
#define ZEMBRAT_LIBRARY_MODULE(entries)                                                      \
    extern "C"                                                                               \
        [[gnu::visibility("default")]] const zembrat::LibraryModule zembrat_library_module { \
        ZEMBRAT_MODULE_BUILD, &(entries)                                                     \
    }
