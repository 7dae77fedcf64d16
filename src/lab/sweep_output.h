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
// A fit whose worst point lies further than this from it, in parts of the point's value, does
// not describe the entry's cost: its points do.
inline constexpr double kPoorFitResidual = 0.25;
// What speaks against the floor, when anything does: the entries whose cost a pixel lies
// below limit's, and by how much; the points below limit's point at the same family and length
// beyond both intervals (counted: below its count); and limit's fits that miss a point by more
// than kPoorFitResidual.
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
