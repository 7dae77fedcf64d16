#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "measure/instruction_counter.h"

namespace zembrat {

// What a sample is, decided once from the command line and passed on: a time in nanoseconds,
// a time in units of the speed reference timed next to it, or the instructions executed.
// Whatever depends on that asks this, and nothing else.
class Meter {
public:
    enum class Unit { Nanoseconds, ReferenceUnits, Instructions };

    constexpr Meter() = default;
    constexpr explicit Meter(Unit unit) : unit_(unit) {}

    // From --counter and --normalise; none where they contradict each other.
    static std::optional<Meter> of(Counter counter, bool normalise);

    Unit unit() const { return unit_; }
    Counter counter() const;
    bool normalised() const { return unit_ == Unit::ReferenceUnits; }
    // Times vary from batch to batch, counts do not: warm-up, rounds, intervals, the bootstrap
    // and the speed reference are for samples that vary.
    bool varies() const { return unit_ != Unit::Instructions; }
    // "ns", "ref" or "instructions": the tables' headings.
    const char* label() const;
    // A document's key for a figure in this unit: "median" is "median_ns".
    std::string key(std::string_view name) const;
    // The batch's sample: its wall time in ns (normalising is the caller's, who times the
    // reference), or the instructions it executed. Throws CountError.
    double take(const std::function<void()>& batch) const;

    friend bool operator==(const Meter&, const Meter&) = default;

private:
    Unit unit_ = Unit::Nanoseconds;
};

}  // namespace zembrat
