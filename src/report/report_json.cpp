#include "report/report_json.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "document/keys.h"
#include "document/text_table.h"
#include "measure/meter.h"
#include "measure/printable.h"
#include "report/saved_figures.h"

namespace zembrat {

namespace {

[[noreturn]] void notAReport(const std::string& name, const std::string& fault) {
    throw ReportFileError(name + " is not a zembrat-report JSON run report of schema " +
                          std::to_string(kRunReportDocument.schema) + " or sweep of schema " +
                          std::to_string(kSweepDocument.schema) + ": " + fault);
}

// Text from a file that may come from anywhere, as a terminal may show it.
// A document's text as a table or message may echo it: printable, and cut where it is longer
// than any name or date a run writes.
std::string shown(const std::string& text) {
    constexpr std::size_t kLongest = 200;
    return printable(text, kLongest);
}

bool is(const JsonValue& kind, const DocumentKind& expected) {
    return textIn(kind) == expected.name;
}

// Which document of which schema the file says it is; a run report written before documents
// named themselves says only its schema.
SavedKind checkKind(const std::string& path, const JsonValue& document) {
    if (!document.is_object()) {
        notAReport(path, "not a JSON object");
    }
    const JsonValue& kind = at(document, key::kDocument);
    const JsonValue& schema = at(document, key::kSchema);
    const std::string schemaText =
        schema.is_number() ? "schema " + shortest(schema.get<double>()) : "no schema";
    const bool sweep = is(kind, kSweepDocument);
    if (!kind.is_discarded() && !is(kind, kRunReportDocument) && !sweep) {
        notAReport(path, "it is a " + shown(textIn(kind)) + " document of " + schemaText);
    }
    if (numberIn(schema, -1) != (sweep ? kSweepDocument : kRunReportDocument).schema) {
        notAReport(path, "it has " + schemaText);
    }
    return sweep ? SavedKind::Sweep : SavedKind::Run;
}

std::string rowName(std::size_t index) {
    return "results[" + std::to_string(index) + "]";
}

// A time or a count is a positive number a run could have measured, from 1e-9 to 1e15 in its
// unit: zero, infinities, and values so far apart that their ratios overflow would make the
// figures lie.
bool aboveZero(const JsonValue& value) {
    constexpr double kLeast = 1e-9;
    constexpr double kMost = 1e15;
    const double number = numberIn(value);
    return value.is_number() && number >= kLeast && number <= kMost;
}

// A count of lines or pixels: a whole number from 1 to 2^53, which a double holds exactly.
bool wholeAboveZero(const JsonValue& value) {
    const double number = numberIn(value);
    return value.is_number() && number >= 1 && number <= 0x1p53 && std::floor(number) == number;
}

// Each figure of the list a time above zero; what says what one figure is ("a sample").
std::vector<double> timesIn(const std::string& name, const std::string& where,
                            const JsonValue& array, const char* what) {
    std::vector<double> times;
    times.reserve(listIn(array).size());
    for (const JsonValue& each : listIn(array)) {
        if (!aboveZero(each)) {
            notAReport(name, where + " has " + what + " that is not a time above zero");
        }
        times.push_back(each.get<double>());
    }
    return times;
}

std::vector<double> samplesOf(const std::string& name, std::size_t index, const JsonValue& value) {
    if (!value.is_array() || value.empty()) {
        notAReport(name, rowName(index) + " has no " + std::string(key::kSamplesMs));
    }
    return timesIn(name, rowName(index), value, "a sample");
}

// Each process's median, where the report ran several; none from reports of one process.
std::vector<double> processMediansOf(const std::string& name, std::size_t index,
                                     const JsonValue& value) {
    if (value.is_discarded() || value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        notAReport(name, rowName(index) + " has " + std::string(key::kProcessMediansMs) +
                             " that are not a list");
    }
    return timesIn(name, rowName(index), value, "a process median");
}

std::vector<double> countOf(const std::string& name, std::size_t index, const JsonValue& result,
                            const std::string& key) {
    const JsonValue& value = at(result, key);
    if (!aboveZero(value)) {
        notAReport(name, rowName(index) + " has no " + key + " above zero");
    }
    return {value.get<double>()};
}

// The measured rounds of each process, where the document says; each a whole number above 0.
std::optional<std::vector<std::size_t>> roundsByProcessOf(const std::string& name,
                                                          const JsonValue& value) {
    if (value.is_discarded()) {
        return std::nullopt;
    }
    if (!value.is_array() || value.empty()) {
        notAReport(name, "its rounds_by_process is not a list of rounds");
    }
    std::vector<std::size_t> rounds;
    for (const JsonValue& each : value) {
        if (!wholeAboveZero(each)) {
            notAReport(name,
                       "its rounds_by_process holds a count that is not a whole number above 0");
        }
        rounds.push_back(static_cast<std::size_t>(each.get<double>()));
    }
    return rounds;
}

// The row's stated median, which its samples must give.
double statedMedian(const std::string& name, const std::string& where, const JsonValue& value,
                    const std::string& key) {
    if (!aboveZero(value)) {
        notAReport(name, where + " has no " + key + " above zero");
    }
    return value.get<double>();
}

void checkHoldsTogether(const std::string& name, const std::string& where,
                        const SavedFigures& figures,
                        const std::optional<std::vector<std::size_t>>& roundsByProcess,
                        const std::string& suffix) {
    if (const std::optional<std::string> fault = disagreement(figures, roundsByProcess, suffix)) {
        notAReport(name, where + " does not hold together: " + *fault);
    }
}

SavedResult savedResult(const std::string& name, std::size_t index, const JsonValue& result,
                        Counter counter,
                        const std::optional<std::vector<std::size_t>>& roundsByProcess) {
    const std::optional<Method> method = methodNamed(textIn(at(result, key::kMethod)));
    const std::string mode = textIn(at(result, key::kMode));
    const bool longLines = mode == modeName(false);
    if (!method || (!longLines && mode != modeName(true))) {
        notAReport(name, rowName(index) + " names no known method and mode");
    }
    const JsonValue& repetitions = at(result, key::kRepetitions);
    if (!repetitions.is_discarded() && !wholeAboveZero(repetitions)) {
        notAReport(name, rowName(index) + " has repetitions that are not a whole number above 0");
    }
    SavedResult saved{methodName(*method),
                      modeName(!longLines),
                      std::nullopt,
                      {},
                      repetitions.is_discarded()
                          ? std::nullopt
                          : std::optional(static_cast<std::int64_t>(repetitions.get<double>())),
                      {}};
    if (isCount(counter)) {
        saved.samples = countOf(name, index, result, Meter::of(counter, false)->perLineKey());
        return saved;
    }
    saved.samples = samplesOf(name, index, at(result, key::kSamplesMs));
    saved.processMedians = processMediansOf(name, index, at(result, key::kProcessMediansMs));
    const std::string where = rowName(index) + " (" + saved.row + ' ' + saved.column + ')';
    checkHoldsTogether(name, where,
                       {saved.samples, saved.processMedians,
                        statedMedian(name, where, at(result, key::kMedianMs), key::kMedianMs)},
                       roundsByProcess, "ms");
    return saved;
}

// An entry's name as the lab gives them: lower-case letters, digits and '-'; a family as the
// workloads name them: a slope of digits and '/', a width of digits, a space and "px". Anything
// else is no entry of ours, and could break a table or a spreadsheet cell.
bool wellFormed(const std::string& text, std::string_view extra) {
    return !text.empty() && std::ranges::all_of(text, [extra](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

// Each row once: a second row of the same name would be compared, or dropped, silently.
void refuseRepeats(const std::string& name, const std::vector<SavedResult>& results) {
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const SavedResult& result : results) {
        if (!seen.insert(keyOf(result)).second) {
            notAReport(name, "it gives " + rowText(result.row, result.family) + " " +
                                 result.column + " twice");
        }
    }
}

// A whole number as a file says it, for a message: 0 where it says none.
std::string wholeText(const JsonValue& value) {
    return std::to_string(wholeNumberIn(value, 0));
}

// The CPU's family, model and stepping, its caches and the memory, as the context holds them:
// what tells two machines with one model name apart.

std::string machineOf(const JsonValue& context) {
    std::string text;
    const auto number = [&context](const char* key) { return wholeText(at(context, key)); };
    if (at(context, key::kCpuFamily).is_number()) {
        text = "family " + number(key::kCpuFamily) + ", model " + number(key::kCpuModel) +
               ", stepping " + number(key::kCpuStepping);
    }
    for (const JsonValue& cache : listIn(at(context, key::kCaches))) {
        text += (text.empty() ? "" : "; ") + std::string("L") + wholeText(at(cache, "level")) +
                " " + shown(textIn(at(cache, "type"))) + " " + wholeText(at(cache, "size_kib")) +
                "K";
    }
    if (const JsonValue& memory = at(context, "memory_kib"); memory.is_number()) {
        text +=
            (text.empty() ? "" : "; ") + std::to_string(wholeNumberIn(memory, 0) / 1024) + " MiB";
    }
    return text;
}

SavedContext savedContext(const JsonValue& context) {
    const auto field = [&context](const char* key) { return shown(textIn(at(context, key))); };
    const JsonValue& label = at(context, key::kLabel);
    return {field(key::kVersion),
            field(key::kDate),
            field(key::kCpu),
            field(key::kBuildType),
            machineOf(context),
            label.is_string() ? std::optional(shown(label.get<std::string>())) : std::nullopt};
}

}  // namespace

// What a sweep's figures are, as it says: counts, multiples of the speed reference, or ns.
Meter sweepMeter(const JsonValue& document, Counter counter) {
    return *Meter::of(
        counter, !isCount(counter) && truthIn(at(at(document, key::kSettings), key::kNormalise)));
}

// A timed point's process medians: two or more, for a test between processes to stand on;
// its one median of rounds says nothing of how another process would differ.
std::vector<double> pointProcessMedians(const std::string& name, const std::string& where,
                                        const JsonValue& value) {
    std::vector<double> medians = timesIn(name, where, value, "a process median");
    if (medians.size() < 2) {
        notAReport(name, where +
                             " has fewer than two process medians: a timed sweep compares "
                             "from its processes (sweep --processes 2 or more)");
    }
    return medians;
}

// A timed point's rounds, which sweeps keep since they are checked; none from older sweeps.
std::optional<std::vector<double>> pointSamples(const std::string& name, const std::string& where,
                                                const JsonValue& value) {
    if (value.is_discarded()) {
        return std::nullopt;
    }
    if (!value.is_array() || value.empty()) {
        notAReport(name, where + " has samples that are not a list of times");
    }
    return timesIn(name, where, value, "a sample");
}

// A sweep's points: an entry (and its family) at a length, its instructions per line or its
// process medians, under the keys the sweep wrote them with.
std::vector<SavedResult> sweepResults(const std::string& name, const JsonValue& document,
                                      const Meter& meter) {
    const JsonValue& entries = at(document, key::kSweep);
    if (!entries.is_array()) {
        notAReport(name, "no \"sweep\" array");
    }
    const std::optional<std::vector<std::size_t>> rounds =
        meter.varies() ? roundsByProcessOf(name, at(document, key::kRoundsByProcess))
                       : std::nullopt;
    std::vector<SavedResult> results;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonValue& entry = entries[i];
        const std::string where = "sweep[" + std::to_string(i) + "]";
        if (!at(entry, key::kName).is_string() || !at(entry, key::kPoints).is_array()) {
            notAReport(name, where + " has no name or points");
        }
        const JsonValue& family = at(entry, key::kFamily);
        if (!wellFormed(textIn(at(entry, key::kName)), "-") ||
            (!family.is_null() && !family.is_discarded() && !wellFormed(textIn(family), "/ "))) {
            notAReport(name, where +
                                 " names no entry of the lab's (lower-case letters, digits "
                                 "and '-', a family of letters, digits, '/' and spaces)");
        }
        const std::string row = shown(textIn(at(entry, key::kName)));
        const std::optional<std::string> familyName =
            family.is_string() ? std::optional(shown(family.get<std::string>())) : std::nullopt;
        for (const JsonValue& point : at(entry, key::kPoints)) {
            const JsonValue& median = at(point, meter.key(key::kMedian));
            if (!wholeAboveZero(at(point, key::kLength)) || !aboveZero(median)) {
                notAReport(name,
                           where + " has a point without a whole length and a median above zero");
            }
            const std::string length =
                std::to_string(static_cast<std::int64_t>(at(point, key::kLength).get<double>()));
            if (!meter.varies()) {
                results.push_back(
                    {row, length, familyName, {median.get<double>()}, std::nullopt, {}});
                continue;
            }
            const std::string there = where + " at " + length;
            std::vector<double> medians =
                pointProcessMedians(name, there, at(point, meter.key(key::kProcessMedians)));
            checkHoldsTogether(name, there,
                               {pointSamples(name, there, at(point, meter.key(key::kSamples))),
                                medians, median.get<double>()},
                               rounds, meter.label());
            results.push_back({row, length, familyName, medians, std::nullopt, medians});
        }
    }
    return results;
}

SavedReport parseSavedReport(std::string_view bytes, const std::string& name) {
    std::string error;
    const std::optional<JsonValue> parsed = parsedJson(bytes, error);
    if (!parsed) {
        notAReport(name, "not JSON (" + error + ")");
    }
    const JsonValue& document = *parsed;
    const SavedKind kind = checkKind(name, document);
    // Reports written before counts were kept say nothing of it: they timed.
    const std::optional<Counter> counter =
        counterNamed(textIn(at(document, key::kCounter), counterName(Counter::Time)));
    if (!counter) {
        notAReport(name, "it counts something unknown");
    }
    SavedReport report{
        kind, *counter, savedContext(at(document, key::kContext)),
        {},   {},       isCount(*counter) ? Meter::of(*counter, false)->label() : "ms"};
    if (kind == SavedKind::Sweep) {
        const Meter meter = sweepMeter(document, *counter);
        report.unit = meter.label();
        report.results = sweepResults(name, document, meter);
        // The random workload's segments are its seed's.
        const JsonValue& settings = at(document, key::kSettings);
        report.workload = shown(textIn(at(settings, key::kWorkload)));
        if (report.workload == "random") {
            report.workload += " (seed " + wholeText(at(settings, key::kSeed)) + ")";
        }
        refuseRepeats(name, report.results);
        return report;
    }
    const JsonValue& results = at(document, key::kResults);
    if (!results.is_array()) {
        notAReport(name, "no \"results\" array");
    }
    const std::optional<std::vector<std::size_t>> rounds =
        roundsByProcessOf(name, at(document, key::kRoundsByProcess));
    for (std::size_t i = 0; i < results.size(); ++i) {
        report.results.push_back(savedResult(name, i, results[i], *counter, rounds));
    }
    refuseRepeats(name, report.results);
    return report;
}

}  // namespace zembrat
