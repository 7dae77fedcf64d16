#include "measure/json.h"

#include <QJsonDocument>
#include <cmath>
#include <stdexcept>

#include "document/keys.h"

namespace zembrat {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

QJsonValue orNull(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<int>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<std::string>& value) {
    return value ? QJsonValue(text(*value)) : QJsonValue();
}

QJsonValue intervalEnd(const std::optional<Interval>& interval, double Interval::*end) {
    return interval ? QJsonValue(*interval.*end) : QJsonValue();
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray array;
    for (const double value : values) {
        array.append(value);
    }
    return array;
}

QJsonArray numbers(const std::vector<int>& values) {
    QJsonArray array;
    for (const int value : values) {
        array.append(value);
    }
    return array;
}

QJsonArray numbers(const std::vector<std::size_t>& values) {
    QJsonArray array;
    for (const std::size_t value : values) {
        array.append(static_cast<qint64>(value));
    }
    return array;
}

void insertBatches(QJsonObject& fields, const BatchTally& tally) {
    fields.insert("batches", tally.batches);
    fields.insert("preempted_batches", tally.preempted);
    fields.insert("rerun_batches", tally.reruns);
    fields.insert("preempted_kept_batches", tally.keptPreempted);
    fields.insert("rerun_s", tally.rerunS);
    fields.insert("most_preempted_process_pct", tally.worstProcessPct());
    fields.insert("preempted_batches_by_process", numbers(tally.preemptedByProcess));
}

Fields<SpreadComponents> spreadFields(const std::string& prefix) {
    return {{prefix + "between_process_pct",
             {},
             [](const SpreadComponents& s) { return QJsonValue(s.betweenProcessPct); },
             {},
             false,
             ShownIn::Data},
            {prefix + "within_process_pct",
             {},
             [](const SpreadComponents& s) { return QJsonValue(s.withinProcessPct); },
             {},
             false,
             ShownIn::Data}};
}

QJsonObject contextJson(const Context& context) {
    QJsonArray caches;
    for (const CacheLevel& cache : context.caches) {
        caches.append(QJsonObject{
            {"level", cache.level}, {"type", text(cache.type)}, {"size_kib", cache.sizeKiB}});
    }
    return {{key::kVersion, text(context.version)},
            {key::kDate, text(context.date)},
            {key::kCpu, text(context.cpu)},
            {key::kCpuFamily, orNull(context.cpuFamily)},
            {key::kCpuModel, orNull(context.cpuModel)},
            {key::kCpuStepping, orNull(context.cpuStepping)},
            {key::kCaches, caches},
            {"memory_kib", context.memoryKiB ? QJsonValue(static_cast<qint64>(*context.memoryKiB))
                                             : QJsonValue()},
            {key::kLabel, orNull(context.label)},
            {"cores", context.cores},
            {"kernel", text(context.kernel)},
            {"compiler", text(context.compiler)},
            {key::kBuildType, text(context.buildType)},
            {"qt", text(context.qt)},
            {"governor", orNull(context.governor)},
            {"load_average", context.loadAverage},
            {"pinned_cpu", orNull(context.pinnedCpu)}};
}

std::string jsonText(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace zembrat
