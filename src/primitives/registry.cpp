/*
 * Gathers the primitives a program can draw with: those linked into it come first, then those of
 * each requested library module opened from a folder. One module's failure is kept as text in its
 * status and does not stop the rest. A module's entries are accepted only if its build string
 * matches this program's and each entry's name maps back to that module.
 */
#include "primitives/registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <string_view>

#include "primitives/entry_files.h"
#include "primitives/library_module.h"
#include "primitives/shared_object.h"

namespace zembrat {

namespace {

// The module's entries added, or why there are none. A module taken stays loaded for the
// program's life: its entries' code, and that of every primitive they make, lies in it.
std::optional<std::string> takeModule(const std::string& name, const std::filesystem::path& file,
                                      std::vector<PrimitiveEntry>& entries) {
    // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, not later in the
    // middle of a drawing. RTLD_LOCAL keeps one module's symbols from satisfying another's.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return loaderError();
    }
    const auto* module = static_cast<const LibraryModule*>(dlsym(handle, kLibraryModuleSymbol));
    std::string failure;
    if (module == nullptr) {
        failure = "not a module of the line lab (no " + std::string(kLibraryModuleSymbol) + ")";
    } else if (std::string_view(module->build) != ZEMBRAT_MODULE_BUILD) {
        // Copied into the message, since the build string lies in the module and may go with
        // dlclose.
        failure = "built by another build (" + std::string(module->build) + ", not " +
                  ZEMBRAT_MODULE_BUILD + ")";
    } else {
        try {
            entries = module->entries();
            const auto stray = std::ranges::find_if(entries, [&name](const PrimitiveEntry& e) {
                return moduleOf(e.info.name) != name;
            });
            if (stray == entries.end()) {
                return std::nullopt;
            }
            failure = "its entry " + stray->info.name + " is not named for it";
            // Emptied before dlclose, while the code that destroys the entries is still loaded,
            // and after the message, because stray points into them.
            entries.clear();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    dlclose(handle);
    return failure;
}

}  // namespace

std::vector<PrimitiveEntry> builtInPrimitives() {
    std::vector<PrimitiveEntry> all;
    for (const auto entries : kEntryFiles) {
        for (PrimitiveEntry& entry : entries()) {
            all.push_back(std::move(entry));
        }
    }
    return all;
}

std::vector<std::string> builtInPrimitiveNames() {
    std::vector<std::string> names;
    for (const PrimitiveEntry& entry : builtInPrimitives()) {
        names.push_back(entry.info.name);
    }
    return names;
}

std::optional<std::string> moduleOf(const std::string& entryName) {
    std::optional<std::string> longest;
    for (const std::string_view module : kLibraryModules) {
        const bool named = entryName.starts_with(module) &&
                           (entryName.size() == module.size() || entryName[module.size()] == '-');
        // With a module "qt", both "qt" and "qt-aa" match, but "qtx" does not, as no '-' follows
        // the module's name.
        if (named && (!longest || module.size() > longest->size())) {
            longest = std::string(module);
        }
    }
    return longest;
}

AvailablePrimitives availablePrimitives(const std::filesystem::path& moduleFolder) {
    return availablePrimitives(moduleFolder, {kLibraryModules.begin(), kLibraryModules.end()});
}

AvailablePrimitives availablePrimitives(const std::filesystem::path& moduleFolder,
                                        const std::vector<std::string>& modules) {
    AvailablePrimitives available{builtInPrimitives(), {}};
    // Walks the build's own list, so the result keeps its order, a name given twice loads once,
    // and an unknown name is passed over without a status.
    for (const std::string_view name : kLibraryModules) {
        if (std::ranges::find(modules, name) == modules.end()) {
            continue;
        }
        ModuleStatus status{std::string(name), moduleFolder / (std::string(name) + ".so"), {}};
        std::vector<PrimitiveEntry> entries;
        // On failure entries stays empty, so the loop below adds nothing and only the status is
        // recorded.
        status.failure = takeModule(status.name, status.file, entries);
        for (PrimitiveEntry& entry : entries) {
            entry.info.module = status.name;
            available.entries.push_back(std::move(entry));
        }
        available.modules.push_back(std::move(status));
    }
    return available;
}

std::filesystem::path programModuleFolder() {
    // Resolved from the executable's own location, so the working folder has no effect;
    // read_symlink throws if the link cannot be read.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
            ZEMBRAT_MODULES_FROM_PROGRAMS)
        .lexically_normal();
}

}  // namespace zembrat
