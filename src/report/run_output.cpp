#include "report/run_output.h"

#include <algorithm>
#include <sstream>

#include "measure/text_table.h"
#include "report/count_output.h"
#include "report/report_json.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

// How the rounds were run, and what the intervals span.
std::string roundsText(const RunReport& report) {
    return roundsDescription(report.roundsByProcess, report.settings.warmup) + "." +
           (report.roundsByProcess.size() > 1
                ? "\nEach interval spans what differs between processes."
                : "");
}

// Numbers in one CSV cell.
std::string spaced(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) {
        text += text.empty() ? "" : " ";
        text += shortest(value);
    }
    return text;
}

std::string optionalNumber(const std::optional<double>& value) {
    return value ? shortest(*value) : "";
}

std::string intervalEnd(const Result& result, double Interval::*end) {
    return result.ci95Ms ? shortest(*result.ci95Ms.*end) : "";
}

// An interval that reaches further than this from its median says little of it: marked.
constexpr double kWideIntervalPct = 50;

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
    return (below < 0 ? "" : "+") + fixed(below, 1) + "% / +" + fixed(pct(result.ci95Ms->high), 1) +
           "%" + (isWide(result) ? " (wide)" : "");
}

// The figures that answer first, so that a narrow terminal moves only the spread below.
TextTable summaryTable(const RunReport& report) {
    TextTable table{{{"method", false},
                     {"mode", false},
                     {"median (ms)", true},
                     {"95% CI", true},
                     {"ratio", true},
                     {"ns/pixel", true},
                     {"ns/line", true},
                     {"min (ms)", true},
                     {"max (ms)", true},
                     {"outliers", true}},
                    {}};
    for (const Result& r : report.results) {
        table.rows.push_back({methodName(r.method), modeName(r.shortLines), fixed(r.medianMs, 3),
                              intervalText(r), fixed(r.ratio, 2), fixed(r.nsPerPixel, 3),
                              fixed(r.nsPerLine, 1), fixed(r.minMs, 3), fixed(r.maxMs, 3),
                              std::to_string(r.outliers)});
    }
    return table;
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
    if (report.roundsByProcess.size() == 1 &&
        totalRounds(report.roundsByProcess) < kRoundsForAnInterval) {
        text << " A 95% interval of the median needs " << kRoundsForAnInterval
             << " or more rounds.";
    }
    text << "\nratio: the traditional method's median over this one's, in the same mode; above 1"
            " is faster.\n";
    if (std::ranges::any_of(report.results, isWide)) {
        text << "(wide): the interval reaches more than " << fixed(kWideIntervalPct, 0)
             << "% from the median; more rounds or processes would narrow it.\n";
    }
    if (const std::optional<std::string> warning = preemptionWarning(report.batches)) {
        text << "Warning: " << *warning << '\n';
    }
    return text.str();
}

std::string table(const RunReport& report, TextWidth width) {
    return wrapped("Zembrat line benchmarks\n" + contextLine(report.context) + "\n\n" +
                       summaryTable(report).fitted(width, 2) + '\n' + note(report),
                   width);
}

std::string markdown(const RunReport& report) {
    return "## Zembrat line benchmarks\n\n" + contextLine(report.context) + "\n\n" +
           summaryTable(report).markdown() + '\n' + note(report);
}

std::string csv(const RunReport& report) {
    TextTable table;
    for (const char* name : {"method",
                             "mode",
                             "repetitions",
                             "pixels_per_repetition",
                             "median_ms",
                             "ci95_low_ms",
                             "ci95_high_ms",
                             "mean_ms",
                             "stddev_ms",
                             "min_ms",
                             "max_ms",
                             "outliers",
                             "ns_per_pixel",
                             "ns_per_line",
                             "ratio",
                             "precision_reached_pct",
                             "precision_target_met",
                             "between_process_pct",
                             "within_process_pct",
                             "process_medians_ms",
                             "samples_ms"}) {
        table.columns.push_back({name, false});
    }
    for (const Result& r : report.results) {
        const auto spread = [&r](double SpreadComponents::*part) {
            return r.spread ? shortest(*r.spread.*part) : std::string();
        };
        table.rows.push_back({methodName(r.method),
                              modeName(r.shortLines),
                              std::to_string(r.repetitions),
                              std::to_string(r.pixelsPerRepetition),
                              shortest(r.medianMs),
                              intervalEnd(r, &Interval::low),
                              intervalEnd(r, &Interval::high),
                              shortest(r.meanMs),
                              optionalNumber(r.stddevMs),
                              shortest(r.minMs),
                              shortest(r.maxMs),
                              std::to_string(r.outliers),
                              shortest(r.nsPerPixel),
                              shortest(r.nsPerLine),
                              shortest(r.ratio),
                              optionalNumber(report.precisionReachedPct),
                              targetMet(report) ? (*targetMet(report) ? "true" : "false") : "",
                              spread(&SpreadComponents::betweenProcessPct),
                              spread(&SpreadComponents::withinProcessPct),
                              spaced(r.processMedians),
                              spaced(r.samples)});
    }
    return table.csv();
}

}  // namespace

std::string formatRunReport(const RunReport& report, Format format, TextWidth width) {
    if (!report.meter.varies()) {
        return formatCountReport(report, format, width);
    }
    switch (format) {
        case Format::Table:
            return table(report, width);
        case Format::Json:
            return jsonText(runReportJson(report));
        case Format::Csv:
            return csv(report);
        case Format::Markdown:
            return markdown(report);
    }
    unreachable();
}

}  // namespace zembrat
