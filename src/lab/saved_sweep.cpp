/*
 * Reads a sweep's JSON back into the structures the charts draw from, and picks entries out of it
 * by name. readSavedSweep checks the document's name and schema first, then finds the workload and
 * the meter, since the meter gives the keys under which the points' and fits' figures are stored.
 * Each entry then goes through resultOf, which hands its stroke, points and fit to helpers of
 * their own. What a chart cannot do without is refused with a SavedSweepError; an interval, a fit
 * or a drift that is missing is left empty.
 */
#include "lab/saved_sweep.h"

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

// Text from the document goes through printable before it is kept, so names and families are held
// in the form they are shown in.
std::string textOf(const JsonValue& value) {
    return printable(textIn(value));
}

// The -1 given to numberIn lies in the refused range, so a value it falls back on is refused along
// with zero, negative and infinite ones.
double positive(const JsonValue& value, const std::string& where) {
    const double number = numberIn(value, -1);
    if (!std::isfinite(number) || number <= 0) {
        refuse(where + " has no figure above zero");
    }
    return number;
}

// Both ends or no interval: one end alone gives none.
std::optional<Interval> intervalOf(const JsonValue& low, const JsonValue& high) {
    if (!low.is_number() || !high.is_number()) {
        return std::nullopt;
    }
    return Interval{low.get<double>(), high.get<double>()};
}

// Width and dashes are raised to at least 1 instead of being refused, so a saved width of 0 is
// drawn as 1.
Stroke strokeOf(const JsonValue& value) {
    Stroke stroke;
    stroke.width = std::max(1, wholeIn(at(value, "width"), 1));
    stroke.wideLine = truthIn(at(value, "wide_line"));
    for (const JsonValue& dash : listIn(at(value, "dashes"))) {
        stroke.dashes.push_back(std::max(1, wholeIn(dash, 1)));
    }
    return stroke;
}

// The length has a plain key, while the figures' keys come from the meter. Length and median must
// be above zero; the interval may be missing. The fields not read here stay zero or empty.
SweepPoint pointOf(const JsonValue& point, const Meter& meter, const std::string& where) {
    const auto figure = [&point, &meter](const char* name) { return at(point, meter.key(name)); };
    SweepPoint saved{};
    saved.length = wholeIn(at(point, key::kLength), 0);
    if (saved.length <= 0) {
        refuse(where + " has no figure above zero");
    }
    saved.median = positive(figure(key::kMedian), where);
    saved.ci95 = intervalOf(figure("ci95_low"), figure("ci95_high"));
    return saved;
}

// Only the two costs and the per-pixel interval are read. The fit's third figure is set to 0, and
// the fixed cost's interval and both spreads stay empty.
std::optional<FitSummary> fitOf(const JsonValue& fit, const Meter& meter) {
    if (!fit.is_object()) {
        return std::nullopt;
    }
    const JsonValue& fixed = at(fit, meter.key("fixed"));
    const JsonValue& perPixel = at(fit, meter.key("per_pixel"));
    const JsonValue& perPixel95 = listIn(at(fit, meter.key("per_pixel") + "_ci95"));
    return FitSummary{
        {numberIn(fixed), numberIn(perPixel), 0},
        std::nullopt,
        perPixel95.size() == 2 ? intervalOf(perPixel95[0], perPixel95[1]) : std::nullopt,
        std::nullopt,
        std::nullopt};
}

// The index goes into the messages, so that the fourth entry is refused as sweep[3].
SweepResult resultOf(const JsonValue& entry, const Meter& meter, std::size_t index) {
    const std::string where = "sweep[" + std::to_string(index) + "]";
    if (!at(entry, key::kName).is_string() || !at(entry, key::kPoints).is_array()) {
        refuse(where + " has no name or points");
    }
    SweepResult result{};
    result.info.name = textOf(at(entry, key::kName));
    if (at(entry, key::kFamily).is_string()) {
        result.family = textOf(at(entry, key::kFamily));
    }
    result.stroke = strokeOf(at(entry, "stroke"));
    for (const JsonValue& point : at(entry, key::kPoints)) {
        result.points.push_back(pointOf(point, meter, where));
    }
    result.fit = fitOf(at(entry, "fit"), meter);
    return result;
}

}  // namespace

SavedSweep readSavedSweep(std::string_view json) {
    std::string error;
    const std::optional<JsonValue> parsed = parsedJson(json, error);
    if (!parsed) {
        refuse("not JSON (" + error + ")");
    }
    const JsonValue& document = *parsed;
    // Checked before any other key is read, as the keys below mean what they do only in this
    // schema.
    if (textIn(at(document, key::kDocument)) != kSweepDocument.name ||
        wholeIn(at(document, key::kSchema), -1) != kSweepDocument.schema) {
        refuse("not a sweep of schema " + std::to_string(kSweepDocument.schema));
    }
    const JsonValue& settings = at(document, key::kSettings);
    const std::optional<Workload> workload = workloadNamed(textIn(at(settings, key::kWorkload)));
    const std::optional<Counter> counter = counterNamed(textIn(at(document, key::kCounter)));
    // A known counter may still give no meter, so both cases end in the one refusal below.
    const std::optional<Meter> meter =
        counter ? Meter::of(*counter, truthIn(at(settings, key::kNormalise))) : std::nullopt;
    if (!workload || !meter) {
        refuse("its workload or counter is none the lab knows");
    }
    SavedSweep saved{*workload, *meter, {}};
    const JsonValue& entries = listIn(at(document, key::kSweep));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        saved.outcome.results.push_back(resultOf(entries[i], *meter, i));
    }
    if (saved.outcome.results.empty()) {
        refuse("no entries in its sweep");
    }
    if (const JsonValue& drift = at(at(document, "speed_reference"), "drift_pct");
        drift.is_number()) {
        // Only the drift is read, so the reference's other three figures are 0 and are not
        // measurements.
        saved.outcome.reference = SpeedReference{0, 0, 0, drift.get<double>()};
    }
    return saved;
}

// The outcome is copied whole and its results replaced, so that the speed reference stays with the
// entries picked.
SweepOutcome onlyEntries(const SweepOutcome& outcome, const std::vector<std::string>& names) {
    if (names.empty()) {
        return outcome;
    }
    SweepOutcome only = outcome;
    only.results.clear();
    // Each name is checked before anything is picked, so one unknown name refuses the whole
    // request.
    for (const std::string& name : names) {
        const auto has = [&name](const SweepResult& r) { return r.info.name == name; };
        if (std::ranges::none_of(outcome.results, has)) {
            refuse("it has no entry " + printable(name));
        }
    }
    // The walk is over the results, not the names: a name given twice picks nothing twice, and one
    // name picks its entries in every family.
    std::ranges::copy_if(outcome.results, std::back_inserter(only.results),
                         [&names](const SweepResult& r) {
                             return std::ranges::find(names, r.info.name) != names.end();
                         });
    return only;
}

}  // namespace zembrat
