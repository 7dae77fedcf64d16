/*
 * Turns measurement results into the JSON pieces that documents share. insertBatches writes into
 * an object the caller already has, contextJson builds a whole object, and spreadFields returns
 * descriptions whose lambdas produce the values later, when given a SpreadComponents. Optional
 * values become null instead of being left out, so the set of keys stays the same whatever was
 * measured.
 */
#include "measure/json.h"

#include <cmath>
#include <stdexcept>

#include "document/keys.h"

namespace zembrat {

// The member pointer picks which end to read, so one function serves both the lower and the upper
// bound.
JsonValue intervalEnd(const std::optional<Interval>& interval, double Interval::*end) {
    return interval ? JsonValue(*interval.*end) : JsonValue();
}

// Assigns by key: fields the object holds under other keys stay, and a figure already under one of
// these is replaced. The worst process's share is worked out here from the tally's two
// worst-process counts, and is 0 when they are unset.
void insertBatches(JsonValue& fields, const BatchTally& tally) {
    fields["batches"] = tally.batches;
    fields["preempted_batches"] = tally.preempted;
    fields["rerun_batches"] = tally.reruns;
    fields["preempted_kept_batches"] = tally.keptPreempted;
    fields["rerun_s"] = tally.rerunS;
    fields["most_preempted_process_pct"] = tally.worstProcessPct();
    fields["preempted_batches_by_process"] = numbers(tally.preemptedByProcess);
}

// The prefix goes straight in front of the key with no separator added, so it must bring its own:
// "a_" gives "a_between_process_pct".
Fields<SpreadComponents> spreadFields(const std::string& prefix) {
    return {{prefix + "between_process_pct",
             {},
             [](const SpreadComponents& s) { return JsonValue(s.betweenProcessPct); },
             {},
             false,
             ShownIn::Data},
            {prefix + "within_process_pct",
             {},
             [](const SpreadComponents& s) { return JsonValue(s.withinProcessPct); },
             {},
             false,
             ShownIn::Data}};
}

JsonValue contextJson(const Context& context) {
    // Made an array explicitly, so that a machine with no caches listed yields an empty array and
    // not null.
    JsonValue caches = JsonValue::array();
    for (const CacheLevel& cache : context.caches) {
        caches.push_back(
            {{"level", cache.level}, {"type", cache.type}, {"size_kib", cache.sizeKiB}});
    }
    return {{key::kVersion, context.version},
            {key::kDate, context.date},
            {key::kCpu, context.cpu},
            {key::kCpuFamily, orNull(context.cpuFamily)},
            {key::kCpuModel, orNull(context.cpuModel)},
            {key::kCpuStepping, orNull(context.cpuStepping)},
            {key::kCaches, caches},
            {"memory_kib", orNull(context.memoryKiB)},
            {key::kLabel, orNull(context.label)},
            {"cores", context.cores},
            {"kernel", context.kernel},
            {"compiler", context.compiler},
            {key::kBuildType, context.buildType},
            {"qt", context.qt},
            {"governor", orNull(context.governor)},
            {"load_average", context.loadAverage},
            {"pinned_cpu", orNull(context.pinnedCpu)}};
}

}  // namespace zembrat
