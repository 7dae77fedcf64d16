#pragma once

#include <string>
#include <vector>

#include "document/document.h"
#include "lab/sweep.h"
#include "measure/context.h"
#include "measure/json.h"
#include "primitives/registry.h"

namespace zembrat {

struct SweepReport {
    Context context;
    SweepSettings settings;  // the primitives as run
    Meter meter;
    SweepOutcome outcome;
};

// Below this share of limit's cost a pixel an entry beats the floor, which is then no floor:
// a finding about limit, said in the table and on standard error.
inline constexpr double kBelowFloor = 0.95;
// The entries below the floor, and by how much, when any are.
std::optional<std::string> floorFinding(const SweepOutcome& outcome);

// What the report says of the machine's drift, when it drifted enough to say so.
std::optional<std::string> driftWarning(const std::optional<SpeedReference>& reference);

// The sweep's results as a document, for any format.
Document sweepDocument(const SweepReport& report);

// What --list writes: every primitive this build has, with its library's version, what it
// draws and its colour and marker in the charts, and which of the libraries' modules were
// taken and why any was not.
Document primitiveListDocument(const AvailablePrimitives& available);

}  // namespace zembrat
