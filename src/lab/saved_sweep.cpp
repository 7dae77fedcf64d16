#include "lab/saved_sweep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "document/keys.h"
#include "lab/sweep_output.h"
#include "measure/printable.h"

namespace zembrat {

namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw SavedSweepError(what);
}

std::string textOf(const QJsonValue& value) {
    return printable(value.toString().toStdString());
}

double positive(const QJsonValue& value, const std::string& where) {
    const double number = value.toDouble(-1);
    if (!value.isDouble() || !std::isfinite(number) || number <= 0) {
        refuse(where + " has no figure above zero");
    }
    return number;
}

std::optional<Interval> intervalOf(const QJsonValue& low, const QJsonValue& high) {
    if (!low.isDouble() || !high.isDouble()) {
        return std::nullopt;
    }
    return Interval{low.toDouble(), high.toDouble()};
}

Stroke strokeOf(const QJsonValue& value) {
    Stroke stroke;
    stroke.width = std::max(1, value["width"].toInt(1));
    stroke.wideLine = value["wide_line"].toBool();
    for (const QJsonValue dash : value["dashes"].toArray()) {
        stroke.dashes.push_back(std::max(1, dash.toInt(1)));
    }
    return stroke;
}

SweepPoint pointOf(const QJsonValue& point, const Meter& meter, const std::string& where) {
    const auto key = [&meter](const char* name) { return QString::fromStdString(meter.key(name)); };
    SweepPoint saved{};
    saved.length = static_cast<int>(positive(point[key::kLength], where));
    saved.median = positive(point[key(key::kMedian)], where);
    saved.ci95 = intervalOf(point[key("ci95_low")], point[key("ci95_high")]);
    return saved;
}

std::optional<FitSummary> fitOf(const QJsonValue& fit, const Meter& meter) {
    if (!fit.isObject()) {
        return std::nullopt;
    }
    const QJsonValue fixed = fit[QString::fromStdString(meter.key("fixed"))];
    const QJsonValue perPixel = fit[QString::fromStdString(meter.key("per_pixel"))];
    const QJsonArray perPixel95 =
        fit[QString::fromStdString(meter.key("per_pixel") + "_ci95")].toArray();
    return FitSummary{
        {fixed.toDouble(), perPixel.toDouble(), 0},
        std::nullopt,
        perPixel95.size() == 2 ? intervalOf(perPixel95[0], perPixel95[1]) : std::nullopt,
        std::nullopt,
        std::nullopt};
}

SweepResult resultOf(const QJsonValue& entry, const Meter& meter, std::size_t index) {
    const std::string where = "sweep[" + std::to_string(index) + "]";
    if (!entry[key::kName].isString() || !entry[key::kPoints].isArray()) {
        refuse(where + " has no name or points");
    }
    SweepResult result{};
    result.info.name = textOf(entry[key::kName]);
    if (entry[key::kFamily].isString()) {
        result.family = textOf(entry[key::kFamily]);
    }
    result.stroke = strokeOf(entry["stroke"]);
    for (const QJsonValue point : entry[key::kPoints].toArray()) {
        result.points.push_back(pointOf(point, meter, where));
    }
    result.fit = fitOf(entry["fit"], meter);
    return result;
}

}  // namespace

SavedSweep readSavedSweep(std::string_view json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        refuse("not JSON (" + error.errorString().toStdString() + ")");
    }
    if (document[key::kDocument].toString() != kSweepDocument.name ||
        document[key::kSchema].toInt(-1) != kSweepDocument.schema) {
        refuse("not a sweep of schema " + std::to_string(kSweepDocument.schema));
    }
    const std::optional<Workload> workload =
        workloadNamed(document[key::kSettings][key::kWorkload].toString().toStdString());
    const std::optional<Counter> counter =
        counterNamed(document[key::kCounter].toString().toStdString());
    const std::optional<Meter> meter =
        counter ? Meter::of(*counter, document[key::kSettings][key::kNormalise].toBool())
                : std::nullopt;
    if (!workload || !meter) {
        refuse("its workload or counter is none the lab knows");
    }
    SavedSweep saved{*workload, *meter, {}};
    const QJsonArray entries = document[key::kSweep].toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        saved.outcome.results.push_back(resultOf(entries[i], *meter, static_cast<std::size_t>(i)));
    }
    if (saved.outcome.results.empty()) {
        refuse("no entries in its sweep");
    }
    if (const QJsonValue drift = document["speed_reference"]["drift_pct"]; drift.isDouble()) {
        saved.outcome.reference = SpeedReference{0, 0, 0, drift.toDouble()};
    }
    return saved;
}

SweepOutcome onlyEntries(const SweepOutcome& outcome, const std::vector<std::string>& names) {
    if (names.empty()) {
        return outcome;
    }
    SweepOutcome only = outcome;
    only.results.clear();
    for (const std::string& name : names) {
        const auto has = [&name](const SweepResult& r) { return r.info.name == name; };
        if (std::ranges::none_of(outcome.results, has)) {
            refuse("it has no entry " + printable(name));
        }
    }
    std::ranges::copy_if(outcome.results, std::back_inserter(only.results),
                         [&names](const SweepResult& r) {
                             return std::ranges::find(names, r.info.name) != names.end();
                         });
    return only;
}

}  // namespace zembrat
