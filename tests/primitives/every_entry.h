#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "primitives/registry.h"

namespace zembrat {

// Every entry of this build, each library module's among them, loaded as the programs load
// them: a module that cannot be taken fails the test that asked.
inline std::vector<PrimitiveEntry> everyEntry() {
    AvailablePrimitives available = availablePrimitives(programModuleFolder());
    for (const ModuleStatus& module : available.modules) {
        EXPECT_FALSE(module.failure) << module.name << ": " << module.failure.value_or("");
    }
    return std::move(available.entries);
}

}  // namespace zembrat
