#include "report/report_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace zembrat {

namespace {

template <typename T>
QJsonValue orNull(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<std::string>& value) {
    return value ? QJsonValue(QString::fromStdString(*value)) : QJsonValue();
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray array;
    for (const double value : values) {
        array.append(value);
    }
    return array;
}

QJsonObject settingsJson(const MeasureSettings& settings) {
    QJsonArray methods;
    for (const Method method : settings.methods) {
        methods.append(QString::fromLatin1(methodName(method)));
    }
    QJsonArray modes;
    for (const bool shortLines : settings.modes) {
        modes.append(QString::fromLatin1(modeName(shortLines)));
    }
    return {
        {"rounds", settings.rounds},
        {"warmup", settings.warmup},
        {"methods", methods},
        {"modes", modes},
        {"precision_pct", orNull(settings.precisionPct)},
        {"time_limit_s", settings.precisionPct ? QJsonValue(settings.timeLimitS) : QJsonValue()}};
}

QJsonObject resultJson(const Result& result) {
    return {{"method", QString::fromLatin1(methodName(result.method))},
            {"mode", QString::fromLatin1(modeName(result.shortLines))},
            {"repetitions", result.repetitions},
            {"pixels_per_repetition", result.pixelsPerRepetition},
            {"samples_ms", numbers(result.samplesMs)},
            {"median_ms", result.medianMs},
            {"ci95_low_ms", result.ci95Ms ? QJsonValue(result.ci95Ms->low) : QJsonValue()},
            {"ci95_high_ms", result.ci95Ms ? QJsonValue(result.ci95Ms->high) : QJsonValue()},
            {"mean_ms", result.meanMs},
            {"stddev_ms", orNull(result.stddevMs)},
            {"min_ms", result.minMs},
            {"max_ms", result.maxMs},
            {"outliers", result.outliers},
            {"ns_per_pixel", result.nsPerPixel},
            {"ns_per_line", result.nsPerLine},
            {"ratio", result.ratio}};
}

[[noreturn]] void notAReport(const std::string& path, const std::string& fault) {
    throw ReportFileError("'" + path + "' is not a zembrat-report JSON report of schema " +
                          std::to_string(kSchema) + ": " + fault);
}

SavedResult savedResult(const std::string& path, const QJsonValue& value) {
    const QJsonObject result = value.toObject();
    const QJsonValue method = result["method"];
    const QJsonValue mode = result["mode"];
    const QJsonValue median = result["median_ms"];
    const QJsonValue samples = result["samples_ms"];
    if (!method.isString() || !mode.isString() || !median.isDouble() || !samples.isArray()) {
        notAReport(path, "a result lacks its method, mode, median_ms or samples_ms");
    }
    SavedResult saved{
        method.toString().toStdString(), mode.toString().toStdString(), {}, median.toDouble()};
    for (const QJsonValue sample : samples.toArray()) {
        if (!sample.isDouble()) {
            notAReport(path, "samples_ms holds something other than numbers");
        }
        saved.samplesMs.push_back(sample.toDouble());
    }
    if (saved.samplesMs.empty()) {
        notAReport(path, "a result has no samples");
    }
    return saved;
}

}  // namespace

QJsonObject contextJson(const Context& context) {
    return {{"version", text(context.version)},
            {"date", text(context.date)},
            {"cpu", text(context.cpu)},
            {"cores", context.cores},
            {"kernel", text(context.kernel)},
            {"compiler", text(context.compiler)},
            {"build_type", text(context.buildType)},
            {"qt", text(context.qt)},
            {"governor", orNull(context.governor)},
            {"load_average", context.loadAverage},
            {"pinned_cpu", orNull(context.pinnedCpu)}};
}

QJsonObject runReportJson(const RunReport& report) {
    QJsonArray results;
    for (const Result& result : report.results) {
        results.append(resultJson(result));
    }
    return {{"schema", kSchema},
            {"context", contextJson(report.context)},
            {"settings", settingsJson(report.settings)},
            {"results", results}};
}

std::string jsonText(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

std::vector<SavedResult> readSavedResults(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportFileError("cannot read '" + path + "': " + file.errorString().toStdString());
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        notAReport(path, "not JSON (" + error.errorString().toStdString() + ")");
    }
    if (!document.isObject() || document["schema"].toInt(-1) != kSchema) {
        notAReport(path, "no \"schema\": " + std::to_string(kSchema));
    }
    if (!document["results"].isArray()) {
        notAReport(path, "no \"results\" array");
    }
    std::vector<SavedResult> results;
    for (const QJsonValue result : document["results"].toArray()) {
        results.push_back(savedResult(path, result));
    }
    return results;
}

}  // namespace zembrat
