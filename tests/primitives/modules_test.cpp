/*
 * Loads modules from a folder through the registry and checks what comes back: the entries, and a
 * status for a module with its file and any failure. One test takes the program's own folder, the
 * next lays a single bad file in a temporary folder for each way of failing, and the last checks
 * how an entry's name leads to its module. Built-in names are the yardstick throughout, since they
 * must come first and survive a module's failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "primitives/every_entry.h"
#include "primitives/registry.h"

namespace zembrat {
namespace {

namespace fs = std::filesystem;

TEST(Modules, EveryModuleOfTheBuildGivesItsEntriesAfterTheBuiltInOnes) {
    const AvailablePrimitives available = availablePrimitives(programModuleFolder());
    const std::vector<std::string> ours = builtInPrimitiveNames();
    // Stops here when entries are too few, as the loop below indexes them by the built-in count.
    ASSERT_GE(available.entries.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(available.entries[i].info.name, ours[i]);
        EXPECT_EQ(available.entries[i].info.module, "");
    }
    ASSERT_FALSE(available.modules.empty()) << "cairo and Qt are always there";
    for (const ModuleStatus& module : available.modules) {
        SCOPED_TRACE(module.name);
        EXPECT_FALSE(module.failure) << module.failure.value_or("");
        EXPECT_EQ(module.file, programModuleFolder() / (module.name + ".so"));
        // A module that loads without failure but gives no entry of its own would pass the checks
        // above, so one must carry its name.
        EXPECT_TRUE(std::ranges::any_of(available.entries, [&module](const PrimitiveEntry& e) {
            return e.info.module == module.name;
        }));
    }
    // Past the built-in entries each must name a module, so a built-in one cannot turn up late or
    // twice.
    for (std::size_t i = ours.size(); i < available.entries.size(); ++i) {
        EXPECT_NE(available.entries[i].info.module, "") << available.entries[i].info.name;
    }
}

// The first module of the build, laid in a folder of its own as one of these, is left out with
// a reason naming what is wrong; the built-in entries are there all the same.
TEST(Modules, AModuleThatCannotBeTakenIsLeftOutWithItsReason) {
    struct Case {
        const char* what;
        const char* source;  // copied to the module's name; none: no file, or the text below
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr, "No such file"},
        {"not a shared object", nullptr,
         "#!/bin/sh\n# A script of the same name, as a careless install leaves one.\n",
         "invalid ELF header"},
        {"a shared object of another kind", ZEMBRAT_TEST_PLUGIN, nullptr,
         "not a module of the line lab"},
        {"of another build", ZEMBRAT_OTHER_BUILD_MODULE, nullptr,
         "built by another build (0.0.0 elsewhere, not"},
        {"failing as it makes its entries", ZEMBRAT_FAILING_MODULE, nullptr,
         "the library found no device to draw on"},
        {"making an entry named for no module", ZEMBRAT_STRAY_MODULE, nullptr,
         "its entry elsewhere is not named for it"},
    };
    const std::vector<std::string> ours = builtInPrimitiveNames();
    // The bad file must bear the name of a module the build knows, or the loader would not look
    // for it. The first one serves, so the build needs at least one.
    const std::string name = availablePrimitives(programModuleFolder()).modules.front().name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::path(testing::TempDir()) / ("modules-" + std::string(c.what));
        // A failed ASSERT returns before the removal at the end of the loop, and copy_file throws
        // if its target exists, so leftovers of an earlier run go first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / (name + ".so");
        if (c.source != nullptr) {
            fs::copy_file(c.source, file);
        } else if (c.text != nullptr) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the folder is loaded.
            std::ofstream(file) << c.text;
        }
        const AvailablePrimitives available = availablePrimitives(folder);
        // Even with its file missing, the module keeps its place in the list, with the failure
        // set.
        ASSERT_EQ(available.modules.front().name, name);
        ASSERT_TRUE(available.modules.front().failure);
        EXPECT_NE(available.modules.front().failure->find(c.reason), std::string::npos)
            << *available.modules.front().failure;
        // The folder holds no other module's file, so exactly the built-in entries remain.
        ASSERT_EQ(available.entries.size(), ours.size());
        fs::remove_all(folder);
    }
}

// Which module a sweep must load for a name, without loading any: the longest module name the
// entry's name is, or begins with before a '-'.
TEST(Modules, AnEntrysModuleIsTheLongestModuleNameItBeginsWith) {
    struct Case {
        const char* entry;
        std::optional<std::string> module;
    };
    // "sdl2-gfx-aa" begins with both "sdl2-" and "sdl2-gfx-", and the longer wins; "cairox" has no
    // '-' after "cairo", so it belongs to none.
    const Case cases[] = {
        {"cairo", "cairo"},          {"cairo-aa-batch", "cairo"},   {"sdl2", "sdl2"},
        {"sdl2-gfx-aa", "sdl2-gfx"}, {"tiny-skia-aa", "tiny-skia"}, {"osmesa-smooth", "osmesa"},
        {"cairox", std::nullopt},    {"digital", std::nullopt},     {"", std::nullopt}};
    std::vector<std::string> built;
    // An empty list as the second argument asks for no module, so any status that comes back is
    // one loaded unasked.
    for (const ModuleStatus& module : availablePrimitives(programModuleFolder(), {}).modules) {
        built.push_back(module.name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(moduleOf(c.entry), c.module);
    }
    EXPECT_TRUE(built.empty()) << "asked for no module, it loaded " << built.front();
}

}  // namespace
}  // namespace zembrat
