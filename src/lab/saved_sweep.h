#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lab/sweep.h"
#include "measure/meter.h"

namespace zembrat {

// A sweep's JSON read back for its pictures: what the charts draw of each entry (its name,
// family, stroke, each point's median and interval, its fit) and of the sweep (its workload,
// what its figures are, the speed reference's drift). Nothing else of the document is kept.
struct SavedSweep {
    Workload workload;
    Meter meter;
    SweepOutcome outcome;
};

// What is wrong with a document that is no sweep of this schema, in a few words.
class SavedSweepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SavedSweepError.
SavedSweep readSavedSweep(std::string_view json);

// The entries of these names alone, in the sweep's order; all where none are named. Throws
// SavedSweepError for a name the sweep has no entry of.
SweepOutcome onlyEntries(const SweepOutcome& outcome, const std::vector<std::string>& names);

}  // namespace zembrat
