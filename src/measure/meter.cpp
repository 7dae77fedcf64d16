/*
 * Gathers in one place what differs between timing and counting. Meter::of turns the command
 * line's choice into a unit, and the other methods derive their behaviour from that unit alone.
 * Where samples do not vary, the statistical steps are answered with empty results, so callers can
 * run the same sequence for times and counts.
 */
#include "measure/meter.h"

#include <chrono>

#include "document/text_table.h"
#include "measure/processes.h"
#include "support/unreachable.h"

namespace zembrat {

// Only time can be normalised, since the speed reference is itself a time; a count with normalise
// set yields nothing, which the caller must handle.
std::optional<Meter> Meter::of(Counter counter, bool normalise) {
    switch (counter) {
        case Counter::Time:
            return Meter(normalise ? Unit::ReferenceUnits : Unit::Nanoseconds);
        case Counter::Instructions:
            return normalise ? std::nullopt : std::optional(Meter(Unit::Instructions));
        case Counter::EstimatedCycles:
            return normalise ? std::nullopt : std::optional(Meter(Unit::EstimatedCycles));
    }
    unreachable();
}

// Two units map back to Time, so the counter alone does not tell whether figures are normalised.
Counter Meter::counter() const {
    switch (unit_) {
        case Unit::Nanoseconds:
        case Unit::ReferenceUnits:
            return Counter::Time;
        case Unit::Instructions:
            return Counter::Instructions;
        case Unit::EstimatedCycles:
            return Counter::EstimatedCycles;
    }
    unreachable();
}

const char* Meter::label() const {
    switch (unit_) {
        case Unit::Nanoseconds:
            return "ns";
        case Unit::ReferenceUnits:
            return "ref";
        case Unit::Instructions:
            return "instructions";
        case Unit::EstimatedCycles:
            return "estimated_cycles";
    }
    unreachable();
}

std::string Meter::key(std::string_view name) const {
    return std::string(name) + '_' + label();
}

double Meter::take(const std::function<void()>& batch) const {
    if (!varies()) {
        return countOf(counter(), batch);
    }
    // The steady clock does not jump when the system's time is set. Only the batch's call stands
    // between the two readings, so set-up belongs outside the batch.
    const auto start = std::chrono::steady_clock::now();
    batch();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

// A batch of 50 ns beside a reference of 10000 ns gives 0.005. The reference is used only in
// normalised units, where it must not be zero; otherwise its value is ignored.
double Meter::inUnit(double ns, double referenceNs) const {
    return normalised() ? ns / referenceNs : ns;
}

RoundPlan Meter::rounds(const RoundPlan& asked) const {
    return varies() ? asked : RoundPlan{0, 1, std::nullopt};
}

// The same seed is passed through to the draw; for counts neither the seed nor the number of
// resamples matters.
Resamples Meter::resamples(const std::vector<std::size_t>& roundsByProcess, std::size_t count,
                           std::uint32_t seed) const {
    return varies() ? drawResamples(roundsByProcess, count, seed) : Resamples();
}

std::optional<Interval> Meter::medianInterval95(std::span<const double> samples,
                                                const std::vector<std::size_t>& roundsByProcess,
                                                const Resamples& resamples) const {
    if (!varies()) {
        return std::nullopt;
    }
    return pooledMedianInterval95(samples, roundsByProcess, resamples);
}

// The decimals asked for are ignored in reference units: with two of them, 0.00512 would print as
// 0.01 and lose its digits.
std::string Meter::figure(double value, int decimals) const {
    return normalised() ? significant(value, 3) : fixed(value, decimals);
}

}  // namespace zembrat
