#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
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

QJsonValue orNull(const std::optional<double>& value);
QJsonValue orNull(const std::optional<int>& value);
QJsonValue orNull(const std::optional<std::string>& value);
// One end of an interval, null where there is none.
QJsonValue intervalEnd(const std::optional<Interval>& interval, double Interval::*end);
QJsonArray numbers(const std::vector<double>& values);
QJsonArray numbers(const std::vector<int>& values);
QJsonArray numbers(const std::vector<std::size_t>& values);
// The batches timed, and how many the scheduler interrupted: batches, preempted_batches,
// rerun_batches, preempted_kept_batches, most_preempted_process_pct and
// preempted_batches_by_process, among a document's fields.
void insertBatches(QJsonObject& fields, const BatchTally& tally);
// The spread between and within processes: PREFIXbetween_process_pct and
// PREFIXwithin_process_pct, in the data formats only.
Fields<SpreadComponents> spreadFields(const std::string& prefix = {});
QJsonObject contextJson(const Context& context);

// Indented JSON text, ending in a newline.
std::string jsonText(const QJsonObject& document);

}  // namespace zembrat
