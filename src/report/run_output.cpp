/*
 * Turns a finished run report into one document for any output format. A report whose meter does
 * not vary is handed whole to the count report; for a timed one, resultFields declares the columns
 * once and returns two selections of them. runReportDocument lays the full selection over the
 * results for the data, JSON rows included, and the shorter one for the text table, which it sets
 * between a line on the context and a closing note. The declared fields refer back to the report,
 * so it has to outlive them.
 */
#include "report/run_output.h"

#include <algorithm>
#include <sstream>

#include "document/keys.h"
#include "document/text_table.h"
#include "measure/json.h"
#include "report/count_output.h"

namespace zembrat {

namespace {

// How the rounds were run, and what the intervals span.
std::string roundsText(const RunReport& report) {
    return roundsDescription(report.roundsByProcess, report.settings.warmup) + "." +
           (report.roundsByProcess.size() > 1
                ? "\nEach interval spans what differs between processes."
                : "");
}

// An interval that reaches further than this from its median says little of it: marked.
constexpr double kWideIntervalPct = 50;

// False where there is no interval, which intervalText shows as n/a, so a missing one is not
// marked and does not call up the note's legend.
bool isWide(const Result& result) {
    return result.ci95Ms && halfWidthPct(*result.ci95Ms, result.medianMs) > kWideIntervalPct;
}

std::string intervalText(const Result& result) {
    if (!result.ci95Ms) {
        return "n/a";
    }
    // Timings skew toward the slow side, so the two ends are shown apart.
    const auto pct = [&result](double end) {
        return 100 * (end - result.medianMs) / result.medianMs;
    };
    const double below = pct(result.ci95Ms->low);
    // A negative low end brings its own minus sign, so a plus is added only from zero up. The high
    // end has a fixed plus, which relies on it not lying below the median.
    return (below < 0 ? "" : "+") + fixed(below, 1) + "% / +" + fixed(pct(result.ci95Ms->high), 1) +
           "%" + (isWide(result) ? " (wide)" : "");
}

JsonValue number(double value) {
    return value;
}

// Each result's fields, declared once: the data formats take them all, in the order their
// readers have always had; the table the figures that answer first, so that a narrow terminal
// moves only the spread below. The document's precision is repeated on every CSV row, for a
// data frame.
struct ResultFields {
    Fields<Result> data;
    Fields<Result> table;
};

ResultFields resultFields(const RunReport& report) {
    using F = Field<Result>;
    // The pointer to member picks the figure, so one recipe serves the median, the least and the
    // greatest. The data value keeps the full double; only the text is cut to three decimals.
    const auto milliseconds = [](const char* key, const char* header, double Result::*figure) {
        return F::shown(
            key, header, [figure](const Result& r) { return number(r.*figure); },
            [figure](const Result& r) { return fixed(r.*figure, 3); }, Align::Right);
    };
    const F method = F::shown(key::kMethod, "method",
                              [](const Result& r) { return JsonValue(methodName(r.method)); });
    const F mode = F::shown(key::kMode, "mode",
                            [](const Result& r) { return JsonValue(modeName(r.shortLines)); });
    const F median = milliseconds(key::kMedianMs, "median (ms)", &Result::medianMs);
    const F min = milliseconds("min_ms", "min (ms)", &Result::minMs);
    const F max = milliseconds("max_ms", "max (ms)", &Result::maxMs);
    const F outliers = F::shown(
        "outliers", "outliers", [](const Result& r) { return JsonValue(r.outliers); }, {},
        Align::Right);
    const F nsPerPixel = F::shown(
        "ns_per_pixel", "ns/pixel", [](const Result& r) { return number(r.nsPerPixel); },
        [](const Result& r) { return fixed(r.nsPerPixel, 3); }, Align::Right);
    const F nsPerLine = F::shown(
        "ns_per_line", "ns/line", [](const Result& r) { return number(r.nsPerLine); },
        [](const Result& r) { return fixed(r.nsPerLine, 1); }, Align::Right);
    const F ratio = F::shown(
        "ratio", "ratio", [](const Result& r) { return number(r.ratio); },
        [](const Result& r) { return fixed(r.ratio, 2); }, Align::Right);
    // Worked out once for the whole report and captured by value below, so every row carries the
    // same verdict.
    const std::optional<bool> met = targetMet(report);
    // Three lists are joined in order: the result's own figures, the spread's components reached
    // through r.spread, and the lists of raw figures. Both precision fields are for CSV alone,
    // because runReportDocument puts them once at the top level of its fields under the same keys;
    // a key renamed here has to be renamed there.
    const Fields<Result> data = joined<Result>(
        {{method, mode,
          F::dataOnly(key::kRepetitions, [](const Result& r) { return JsonValue(r.repetitions); }),
          F::dataOnly("pixels_per_repetition",
                      [](const Result& r) { return JsonValue(r.pixelsPerRepetition); }),
          median,
          F::dataOnly("ci95_low_ms",
                      [](const Result& r) { return intervalEnd(r.ci95Ms, &Interval::low); }),
          F::dataOnly("ci95_high_ms",
                      [](const Result& r) { return intervalEnd(r.ci95Ms, &Interval::high); }),
          F::dataOnly("mean_ms", [](const Result& r) { return number(r.meanMs); }),
          F::dataOnly("stddev_ms", [](const Result& r) { return orNull(r.stddevMs); }), min, max,
          outliers, nsPerPixel, nsPerLine, ratio,
          F::dataOnly(
              "precision_reached_pct",
              [&report](const Result&) { return orNull(report.precisionReachedPct); },
              ShownIn::Csv),
          F::dataOnly(
              "precision_target_met", [met](const Result&) { return orNull(met); }, ShownIn::Csv)},
         through<Result, SpreadComponents>(spreadFields(),
                                           [](const Result& r) { return partIn(r.spread); }),
         {F::dataOnly(key::kProcessMediansMs,
                      [](const Result& r) { return numbers(r.processMedians); }),
          F::dataOnly(key::kSamplesMs, [](const Result& r) { return numbers(r.samples); })}});
    // The interval's two ends, separate numbers in the data, become one text column here.
    return {data,
            {method, mode, median, F::textOnly("95% CI", intervalText, Align::Right), ratio,
             nsPerPixel, nsPerLine, min, max, outliers}};
}

JsonValue settingsJson(const MeasureSettings& settings) {
    JsonValue methods = JsonValue::array();
    for (const Method method : settings.methods) {
        methods.push_back(methodName(method));
    }
    JsonValue modes = JsonValue::array();
    for (const bool shortLines : settings.modes) {
        modes.push_back(modeName(shortLines));
    }
    // The time limit is stated only beside a precision target; without one its key stays but holds
    // an empty value.
    return {{"rounds", settings.rounds},
            {"warmup", settings.warmup},
            {"processes", settings.processes},
            {"methods", methods},
            {"modes", modes},
            {"precision_pct", orNull(settings.precisionPct)},
            {"time_limit_s", settings.precisionPct ? JsonValue(settings.timeLimitS) : JsonValue()}};
}

// What the numbers rest on: rounds, warm-up and, if asked for, the precision reached.
std::string note(const RunReport& report) {
    std::ostringstream text;
    text << roundsText(report);
    if (report.settings.precisionPct) {
        text << " Precision asked: ±" << fixed(*report.settings.precisionPct, 2) << "%; reached: ";
        text << (report.precisionReachedPct ? "±" + fixed(*report.precisionReachedPct, 2) + "%"
                                            : std::string("none (too few rounds)"));
        text << ".";
    }
    // This hint is for a single process. With several, roundsText has already said that the
    // intervals span the processes, so a number of rounds would not explain a missing one.
    if (report.roundsByProcess.size() == 1 &&
        totalRounds(report.roundsByProcess) < kRoundsForAnInterval) {
        text << " A 95% interval of the median needs " << kRoundsForAnInterval
             << " or more rounds.";
    }
    text << "\nratio: the traditional method's median over this one's, in the same mode; above 1"
            " is faster.\n";
    // The legend is printed only if a row bears the mark; both ask isWide, so they cannot
    // disagree.
    if (std::ranges::any_of(report.results, isWide)) {
        text << "(wide): the interval reaches more than " << fixed(kWideIntervalPct, 0)
             << "% from the median; more rounds or processes would narrow it.\n";
    }
    if (const std::optional<std::string> warning = preemptionWarning(report.batches)) {
        text << "Warning: " << *warning << '\n';
    }
    return text.str();
}

}  // namespace

Document runReportDocument(const RunReport& report) {
    if (!report.meter.varies()) {
        return countReportDocument(report);
    }
    const ResultFields declared = resultFields(report);
    // This one sheet serves twice, as the document's own sheet and as the source of the JSON rows,
    // so both hold the same fields.
    const Sheet results = sheetOf(declared.data, report.results, 2);
    const std::optional<bool> met = targetMet(report);
    JsonValue fields{{key::kCounter, counterName(Counter::Time)},
                     {key::kContext, contextJson(report.context)},
                     {key::kSettings, settingsJson(report.settings)},
                     {"precision_reached_pct", orNull(report.precisionReachedPct)},
                     {"precision_target_met", orNull(met)},
                     {key::kRoundsByProcess, numbers(report.roundsByProcess)},
                     {key::kResults, results.objects()}};
    // Adds to the fields already built, so it has to run before they go into the document.
    insertBatches(fields, report.batches);
    return {kRunReportDocument,
            "Zembrat line benchmarks",
            {words(contextLine(report.context) + "\n\n"),
             table(sheetOf(declared.table, report.results, 2)), words(note(report))},
            results,
            fields};
}

}  // namespace zembrat
