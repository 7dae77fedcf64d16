#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measure/fit.h"
#include "measure/instruction_counter.h"
#include "measure/rounds.h"

namespace zembrat {

// What a sample is, decided once from the command line and passed on: a time in nanoseconds,
// a time in units of the speed reference timed next to it, the instructions executed, or the
// cycles estimated from them and a simulated cache.
// Whatever depends on that asks this, and nothing else.
class Meter {
public:
    enum class Unit { Nanoseconds, ReferenceUnits, Instructions, EstimatedCycles };

    constexpr Meter() = default;
    constexpr explicit Meter(Unit unit) : unit_(unit) {}

    // From --counter and --normalise; none where they contradict each other.
    static std::optional<Meter> of(Counter counter, bool normalise);

    Unit unit() const { return unit_; }
    Counter counter() const;
    bool normalised() const { return unit_ == Unit::ReferenceUnits; }
    // Times vary from batch to batch, counts do not: warm-up, rounds, intervals, the bootstrap
    // and the speed reference are for samples that vary.
    bool varies() const { return !isCount(counter()); }
    // Whether each entry is measured in a process of its own: a count moves with what ran
    // before it in its process (where the heap put the data a library's code reads), and the
    // entries measured with it must not move it.
    bool measuresEachEntryApart() const { return !varies(); }
    // "ns", "ref", "instructions" or "estimated_cycles": the tables' headings.
    const char* label() const;
    // A document's key for a figure in this unit: "median" is "median_ns".
    std::string key(std::string_view name) const;
    // The key of a figure a line: "ns_per_line", "instructions_per_line".
    std::string perLineKey() const { return std::string(label()) + "_per_line"; }
    // The batch's sample: its wall time in ns (normalising is the caller's, who times the
    // reference), or its count. Throws CountError.
    double take(const std::function<void()>& batch) const;
    // A timed batch's sample in this unit, from the ns it took and the speed reference's
    // timed beside it.
    double inUnit(double ns, double referenceNs) const;

    // How the rounds run: as asked; for counts one round, with no warm-up and no time limit.
    RoundPlan rounds(const RoundPlan& asked) const;
    // What intervals rest on: resamples of the processes' rounds; for counts none.
    Resamples resamples(const std::vector<std::size_t>& roundsByProcess, std::size_t count,
                        std::uint32_t seed) const;
    // A median's 95% interval over the processes' rounds and these resamples; for counts none.
    std::optional<Interval> medianInterval95(std::span<const double> samples,
                                             const std::vector<std::size_t>& roundsByProcess,
                                             const Resamples& resamples) const;
    // A figure as a table shows it: to these decimals; in units of the speed reference, whose
    // figures are a few thousandths, to three significant digits.
    std::string figure(double value, int decimals) const;

    friend bool operator==(const Meter&, const Meter&) = default;

private:
    Unit unit_ = Unit::Nanoseconds;
};

}  // namespace zembrat
