#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "measure/context.h"
#include "measure/preemption.h"
#include "measure/processes.h"
#include "measure/statistics.h"

namespace zembrat {

// The pieces every JSON document of the report is made of.

// The value, or null where there is none.
template <typename Value>
JsonValue orNull(const std::optional<Value>& value) {
    return value ? JsonValue(*value) : JsonValue();
}
// One end of an interval, null where there is none.
JsonValue intervalEnd(const std::optional<Interval>& interval, double Interval::*end);
// A list, empty or not: an array.
template <typename Number>
JsonValue numbers(const std::vector<Number>& values) {
    JsonValue array = JsonValue::array();
    for (const Number value : values) {
        array.push_back(value);
    }
    return array;
}
// The batches timed, and how many the scheduler interrupted: batches, preempted_batches,
// rerun_batches, preempted_kept_batches, most_preempted_process_pct and
// preempted_batches_by_process, among a document's fields.
void insertBatches(JsonValue& fields, const BatchTally& tally);
// The spread between and within processes: PREFIXbetween_process_pct and
// PREFIXwithin_process_pct, in the data formats only.
Fields<SpreadComponents> spreadFields(const std::string& prefix = {});
JsonValue contextJson(const Context& context);

}  // namespace zembrat
