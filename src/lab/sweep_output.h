#pragma once

#include <string>
#include <vector>

#include "lab/sweep.h"
#include "measure/context.h"
#include "measure/format.h"
#include "measure/json.h"

namespace zembrat {

inline constexpr DocumentKind kSweepDocument{"sweep", 2};

struct SweepReport {
    Context context;
    SweepSettings settings;  // the primitives as run
    std::vector<SweepResult> results;
};

std::string formatSweepReport(const SweepReport& report, Format format);

inline constexpr DocumentKind kPrimitiveListDocument{"primitives", 1};

// What --list writes: every primitive this build has, with its library's version.
std::string formatPrimitiveList(const std::vector<PrimitiveEntry>& primitives, Format format);

}  // namespace zembrat
