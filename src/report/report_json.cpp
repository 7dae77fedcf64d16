#include "report/report_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace zembrat {

namespace {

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
    throw ReportFileError("'" + path + "' is not a zembrat-report JSON run report of schema " +
                          std::to_string(kRunReportDocument.schema) + ": " + fault);
}

// Which document of which schema the file says it is; a run report written before documents
// named themselves says only its schema.
void checkKind(const std::string& path, const QJsonDocument& document) {
    if (!document.isObject()) {
        notAReport(path, "not a JSON object");
    }
    const QJsonValue kind = document["document"];
    const QJsonValue schema = document["schema"];
    const std::string schemaText =
        schema.isDouble() ? "schema " + std::to_string(schema.toInt()) : "no schema";
    if (!kind.isUndefined() && kind.toString() != QString::fromLatin1(kRunReportDocument.name)) {
        notAReport(path, "it is a " + kind.toString().toStdString() + " document of " + schemaText);
    }
    if (schema.toInt(-1) != kRunReportDocument.schema) {
        notAReport(path, "it has " + schemaText);
    }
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

QJsonObject runReportJson(const RunReport& report) {
    QJsonArray results;
    for (const Result& result : report.results) {
        results.append(resultJson(result));
    }
    return document(kRunReportDocument, {{"context", contextJson(report.context)},
                                         {"settings", settingsJson(report.settings)},
                                         {"results", results}});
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
    checkKind(path, document);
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
