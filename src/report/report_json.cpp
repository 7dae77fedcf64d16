#include "report/report_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <set>

#include "document/keys.h"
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
std::string shown(const QString& text) {
    constexpr std::size_t kLongest = 200;
    return printable(text.toStdString(), kLongest);
}

bool is(const QJsonValue& kind, const DocumentKind& expected) {
    return kind.toString() == QString::fromLatin1(expected.name);
}

// Which document of which schema the file says it is; a run report written before documents
// named themselves says only its schema.
SavedKind checkKind(const std::string& path, const QJsonDocument& document) {
    if (!document.isObject()) {
        notAReport(path, "not a JSON object");
    }
    const QJsonValue kind = document[key::kDocument];
    const QJsonValue schema = document[key::kSchema];
    const std::string schemaText =
        schema.isDouble() ? "schema " + std::to_string(schema.toInt()) : "no schema";
    const bool sweep = is(kind, kSweepDocument);
    if (!kind.isUndefined() && !is(kind, kRunReportDocument) && !sweep) {
        notAReport(path, "it is a " + shown(kind.toString()) + " document of " + schemaText);
    }
    if (schema.toInt(-1) != (sweep ? kSweepDocument : kRunReportDocument).schema) {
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
bool aboveZero(const QJsonValue& value) {
    constexpr double kLeast = 1e-9;
    constexpr double kMost = 1e15;
    return value.isDouble() && value.toDouble() >= kLeast && value.toDouble() <= kMost;
}

// A count of lines or pixels: a whole number from 1 to 2^53, which a double holds exactly.
bool wholeAboveZero(const QJsonValue& value) {
    const double number = value.toDouble();
    return value.isDouble() && number >= 1 && number <= 0x1p53 && std::floor(number) == number;
}

// Each figure of the list a time above zero; what says what one figure is ("a sample").
std::vector<double> timesIn(const std::string& name, const std::string& where,
                            const QJsonArray& array, const char* what) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue each : array) {
        if (!aboveZero(each)) {
            notAReport(name, where + " has " + what + " that is not a time above zero");
        }
        times.push_back(each.toDouble());
    }
    return times;
}

std::vector<double> samplesOf(const std::string& name, std::size_t index, const QJsonValue& value) {
    // Held const: a range-for over a temporary array would detach it, copying every sample.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.isEmpty()) {
        notAReport(name, rowName(index) + " has no " + std::string(key::kSamplesMs));
    }
    return timesIn(name, rowName(index), array, "a sample");
}

// Each process's median, where the report ran several; none from reports of one process.
std::vector<double> processMediansOf(const std::string& name, std::size_t index,
                                     const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (!value.isArray()) {
        notAReport(name, rowName(index) + " has " + std::string(key::kProcessMediansMs) +
                             " that are not a list");
    }
    return timesIn(name, rowName(index), value.toArray(), "a process median");
}

std::vector<double> countOf(const std::string& name, std::size_t index, const QJsonObject& result,
                            const std::string& key) {
    const QJsonValue value = result[QString::fromStdString(key)];
    if (!aboveZero(value)) {
        notAReport(name, rowName(index) + " has no " + key + " above zero");
    }
    return {value.toDouble()};
}

// The measured rounds of each process, where the document says; each a whole number above 0.
std::optional<std::vector<std::size_t>> roundsByProcessOf(const std::string& name,
                                                          const QJsonValue& value) {
    if (value.isUndefined()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.isEmpty()) {
        notAReport(name, "its rounds_by_process is not a list of rounds");
    }
    std::vector<std::size_t> rounds;
    for (const QJsonValue each : array) {
        if (!wholeAboveZero(each)) {
            notAReport(name,
                       "its rounds_by_process holds a count that is not a whole number above 0");
        }
        rounds.push_back(static_cast<std::size_t>(each.toDouble()));
    }
    return rounds;
}

// The row's stated median, which its samples must give.
double statedMedian(const std::string& name, const std::string& where, const QJsonValue& value,
                    const std::string& key) {
    if (!aboveZero(value)) {
        notAReport(name, where + " has no " + key + " above zero");
    }
    return value.toDouble();
}

void checkHoldsTogether(const std::string& name, const std::string& where,
                        const SavedFigures& figures,
                        const std::optional<std::vector<std::size_t>>& roundsByProcess,
                        const std::string& suffix) {
    if (const std::optional<std::string> fault = disagreement(figures, roundsByProcess, suffix)) {
        notAReport(name, where + " does not hold together: " + *fault);
    }
}

SavedResult savedResult(const std::string& name, std::size_t index, const QJsonValue& value,
                        Counter counter,
                        const std::optional<std::vector<std::size_t>>& roundsByProcess) {
    const QJsonObject result = value.toObject();
    const std::optional<Method> method = methodNamed(result[key::kMethod].toString().toStdString());
    const QString mode = result[key::kMode].toString();
    const bool longLines = mode == QLatin1String(modeName(false));
    if (!method || (!longLines && mode != QLatin1String(modeName(true)))) {
        notAReport(name, rowName(index) + " names no known method and mode");
    }
    const QJsonValue repetitions = result[key::kRepetitions];
    if (!repetitions.isUndefined() && !wholeAboveZero(repetitions)) {
        notAReport(name, rowName(index) + " has repetitions that are not a whole number above 0");
    }
    SavedResult saved{methodName(*method),
                      modeName(!longLines),
                      std::nullopt,
                      {},
                      repetitions.isUndefined()
                          ? std::nullopt
                          : std::optional(static_cast<std::int64_t>(repetitions.toDouble())),
                      {}};
    if (isCount(counter)) {
        saved.samples = countOf(name, index, result, Meter::of(counter, false)->perLineKey());
        return saved;
    }
    saved.samples = samplesOf(name, index, result[key::kSamplesMs]);
    saved.processMedians = processMediansOf(name, index, result[key::kProcessMediansMs]);
    const std::string where = rowName(index) + " (" + saved.row + ' ' + saved.column + ')';
    checkHoldsTogether(name, where,
                       {saved.samples, saved.processMedians,
                        statedMedian(name, where, result[key::kMedianMs], key::kMedianMs)},
                       roundsByProcess, "ms");
    return saved;
}

// An entry's name as the lab gives them: lower-case letters, digits and '-'; a family as the
// workloads name them: a slope of digits and '/', a width of digits, a space and "px". Anything
// else is no entry of ours, and could break a table or a spreadsheet cell.
bool wellFormed(const QString& text, QLatin1StringView extra) {
    return !text.isEmpty() && std::ranges::all_of(text, [extra](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || extra.contains(c);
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

// The CPU's family, model and stepping, its caches and the memory, as the context holds them:
// what tells two machines with one model name apart.
std::string machineOf(const QJsonObject& context) {
    std::string text;
    const auto number = [&context](const char* key) {
        return std::to_string(context[QLatin1String(key)].toInteger());
    };
    if (context[key::kCpuFamily].isDouble()) {
        text = "family " + number(key::kCpuFamily) + ", model " + number(key::kCpuModel) +
               ", stepping " + number(key::kCpuStepping);
    }
    for (const QJsonValue cache : context[key::kCaches].toArray()) {
        text += (text.empty() ? "" : "; ") + std::string("L") +
                std::to_string(cache["level"].toInteger()) + " " + shown(cache["type"].toString()) +
                " " + std::to_string(cache["size_kib"].toInteger()) + "K";
    }
    if (context["memory_kib"].isDouble()) {
        text += (text.empty() ? "" : "; ") +
                std::to_string(context["memory_kib"].toInteger() / 1024) + " MiB";
    }
    return text;
}

SavedContext savedContext(const QJsonValue& value) {
    const QJsonObject context = value.toObject();
    const auto field = [&context](const char* key) {
        return shown(context[QLatin1String(key)].toString());
    };
    const QJsonValue label = context[key::kLabel];
    return {field(key::kVersion),
            field(key::kDate),
            field(key::kCpu),
            field(key::kBuildType),
            machineOf(context),
            label.isString() ? std::optional(shown(label.toString())) : std::nullopt};
}

}  // namespace

// What a sweep's figures are, as it says: counts, multiples of the speed reference, or ns.
Meter sweepMeter(const QJsonDocument& document, Counter counter) {
    return *Meter::of(counter,
                      !isCount(counter) && document[key::kSettings][key::kNormalise].toBool());
}

// A timed point's process medians: two or more, for a test between processes to stand on;
// its one median of rounds says nothing of how another process would differ.
std::vector<double> pointProcessMedians(const std::string& name, const std::string& where,
                                        const QJsonValue& value) {
    std::vector<double> medians = timesIn(name, where, value.toArray(), "a process median");
    if (medians.size() < 2) {
        notAReport(name, where +
                             " has fewer than two process medians: a timed sweep compares "
                             "from its processes (sweep --processes 2 or more)");
    }
    return medians;
}

// A timed point's rounds, which sweeps keep since they are checked; none from older sweeps.
std::optional<std::vector<double>> pointSamples(const std::string& name, const std::string& where,
                                                const QJsonValue& value) {
    if (value.isUndefined()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.isEmpty()) {
        notAReport(name, where + " has samples that are not a list of times");
    }
    return timesIn(name, where, array, "a sample");
}

// A sweep's points: an entry (and its family) at a length, its instructions per line or its
// process medians, under the keys the sweep wrote them with.
std::vector<SavedResult> sweepResults(const std::string& name, const QJsonDocument& document,
                                      const Meter& meter) {
    if (!document[key::kSweep].isArray()) {
        notAReport(name, "no \"sweep\" array");
    }
    const std::optional<std::vector<std::size_t>> rounds =
        meter.varies() ? roundsByProcessOf(name, document[key::kRoundsByProcess]) : std::nullopt;
    std::vector<SavedResult> results;
    const QJsonArray entries = document[key::kSweep].toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        const std::string where = "sweep[" + std::to_string(i) + "]";
        if (!entry[key::kName].isString() || !entry[key::kPoints].isArray()) {
            notAReport(name, where + " has no name or points");
        }
        const QJsonValue family = entry[key::kFamily];
        if (!wellFormed(entry[key::kName].toString(), QLatin1StringView("-")) ||
            (!family.isNull() && !family.isUndefined() &&
             !wellFormed(family.toString(), QLatin1StringView("/ ")))) {
            notAReport(name, where +
                                 " names no entry of the lab's (lower-case letters, digits "
                                 "and '-', a family of letters, digits, '/' and spaces)");
        }
        const std::string row = shown(entry[key::kName].toString());
        const std::optional<std::string> familyName =
            family.isString() ? std::optional(shown(family.toString())) : std::nullopt;
        const QJsonArray points = entry[key::kPoints].toArray();
        for (const QJsonValue point : points) {
            const QJsonValue median = point[QString::fromStdString(meter.key(key::kMedian))];
            if (!wholeAboveZero(point[key::kLength]) || !aboveZero(median)) {
                notAReport(name,
                           where + " has a point without a whole length and a median above zero");
            }
            const std::string length =
                std::to_string(static_cast<std::int64_t>(point[key::kLength].toDouble()));
            if (!meter.varies()) {
                results.push_back({row, length, familyName, {median.toDouble()}, std::nullopt, {}});
                continue;
            }
            const std::string at = where + " at " + length;
            std::vector<double> medians = pointProcessMedians(
                name, at, point[QString::fromStdString(meter.key(key::kProcessMedians))]);
            checkHoldsTogether(
                name, at,
                {pointSamples(name, at, point[QString::fromStdString(meter.key(key::kSamples))]),
                 medians, median.toDouble()},
                rounds, meter.label());
            results.push_back({row, length, familyName, medians, std::nullopt, medians});
        }
    }
    return results;
}

SavedReport parseSavedReport(const QByteArray& bytes, const std::string& name) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        notAReport(name, "not JSON (" + error.errorString().toStdString() + ")");
    }
    const SavedKind kind = checkKind(name, document);
    // Reports written before counts were kept say nothing of it: they timed.
    const std::optional<Counter> counter =
        counterNamed(document[key::kCounter].toString(counterName(Counter::Time)).toStdString());
    if (!counter) {
        notAReport(name, "it counts something unknown");
    }
    SavedReport report{
        kind, *counter, savedContext(document[key::kContext]),
        {},   {},       isCount(*counter) ? Meter::of(*counter, false)->label() : "ms"};
    if (kind == SavedKind::Sweep) {
        const Meter meter = sweepMeter(document, *counter);
        report.unit = meter.label();
        report.results = sweepResults(name, document, meter);
        // The random workload's segments are its seed's.
        const QJsonValue settings = document[key::kSettings];
        report.workload = shown(settings[key::kWorkload].toString());
        if (report.workload == "random") {
            report.workload += " (seed " + std::to_string(settings[key::kSeed].toInteger()) + ")";
        }
        refuseRepeats(name, report.results);
        return report;
    }
    if (!document[key::kResults].isArray()) {
        notAReport(name, "no \"results\" array");
    }
    const QJsonArray results = document[key::kResults].toArray();
    const std::optional<std::vector<std::size_t>> rounds =
        roundsByProcessOf(name, document[key::kRoundsByProcess]);
    for (qsizetype i = 0; i < results.size(); ++i) {
        report.results.push_back(
            savedResult(name, static_cast<std::size_t>(i), results[i], *counter, rounds));
    }
    refuseRepeats(name, report.results);
    return report;
}

}  // namespace zembrat
