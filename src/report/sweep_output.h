#pragma once

#include <string>
#include <vector>

#include "report/context.h"
#include "report/options.h"
#include "report/sweep.h"

namespace zembrat {

struct SweepReport {
    Context context;
    SweepSettings settings;  // the primitives as run
    std::vector<SweepResult> results;
};

std::string formatSweepReport(const SweepReport& report, Format format);

// What --list prints: every primitive this build has, with its library's version.
std::string primitiveList(const std::vector<PrimitiveEntry>& primitives);

}  // namespace zembrat
