#include "lab/sweep_output.h"

#include <QJsonArray>
#include <functional>

#include "lab/pixel_survey.h"
#include "measure/printable.h"
#include "measure/text_table.h"
#include "primitives/entry_style.h"
#include "support/names.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

std::string segmentText(const Segment& s) {
    return "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
           ", " + std::to_string(s.y2) + ")";
}

QJsonValue libraryVersionJson(const PrimitiveInfo& info) {
    return info.libraryVersion.empty() ? QJsonValue()
                                       : QJsonValue(QString::fromStdString(info.libraryVersion));
}

// The shared object a plugin was loaded from, as given; null for the built-in entries.
QJsonValue pluginJson(const PrimitiveInfo& info) {
    return info.pluginPath.empty() ? QJsonValue()
                                   : QJsonValue(QString::fromStdString(info.pluginPath));
}

// The library module an entry came from; null for ours and the plugins.
QJsonValue moduleJson(const PrimitiveInfo& info) {
    return info.module.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(info.module));
}

QJsonArray modulesJson(const std::vector<ModuleStatus>& modules) {
    QJsonArray list;
    for (const ModuleStatus& module : modules) {
        list.append(QJsonObject{{"name", QString::fromStdString(module.name)},
                                {"file", QString::fromStdString(module.file.string())},
                                {"loaded", !module.failure},
                                {"failure", orNull(module.failure)}});
    }
    return list;
}

// Each module, and the entries it gave or why it gave none.
TextTable modulesTable(const AvailablePrimitives& available) {
    TextTable table{{{"module", false}, {"entries", false}}, {}};
    for (const ModuleStatus& module : available.modules) {
        std::string entries;
        for (const PrimitiveEntry& entry : available.entries) {
            if (entry.info.module == module.name) {
                entries += (entries.empty() ? "" : ", ") + entry.info.name;
            }
        }
        table.rows.push_back(
            {module.name, module.failure ? "not loaded: " + printable(*module.failure) : entries});
    }
    return table;
}

std::string nameOf(const SweepResult& r) {
    return r.family ? r.info.name + " " + *r.family : r.info.name;
}

std::string qualityText(const CoverageQuality& q) {
    const std::string coverage =
        q.worstSumDeviation <= 1 ? "coverage 255+-1"
                                 : "coverage off by up to " + std::to_string(q.worstSumDeviation);
    const std::string centre = q.worstCentreError <= 0.02
                                   ? "centre within 0.02 px"
                                   : "centre off by up to " + fixed(q.worstCentreError, 2) + " px";
    return coverage + ", " + centre;
}

std::string accuracyText(const Accuracy& a, bool antialiased) {
    if (antialiased) {
        return "touches " + std::to_string(a.touched) + " pixels" +
               (a.quality ? "; " + qualityText(*a.quality) : "");
    }
    std::string text = std::to_string(a.missing) + " missing, " + std::to_string(a.extra) +
                       " extra, end " + (a.endPointDrawn ? "drawn" : "left out");
    if (a.sameBothWays) {
        text += std::string(*a.sameBothWays ? ", same" : ", differs") + " both ways (" +
                std::to_string(a.segments / 2) + " octants)";
    }
    return text;
}

// A figure of the table: in ns or counts to these decimals; in units of the speed reference,
// whose figures are a few thousandths, to three significant digits.
std::string figure(double value, const Meter& meter, int decimals) {
    return meter.normalised() ? significant(value, 3) : fixed(value, decimals);
}

std::string withInterval(double value, const std::optional<Interval>& interval, const Meter& meter,
                         int decimals) {
    if (!interval) {
        return figure(value, meter, decimals);
    }
    return figure(value, meter, decimals) + " (" + figure(interval->low, meter, decimals) + "-" +
           figure(interval->high, meter, decimals) + ")";
}

// The entry's per-pixel cost over the limit's of the same slope: how far from the floor.
std::optional<double> overLimit(const SweepOutcome& outcome, const SweepResult& result) {
    const auto limit = std::ranges::find_if(outcome.results, [&](const SweepResult& r) {
        return r.info.name == "limit" && r.family == result.family;
    });
    if (limit == outcome.results.end() || !limit->fit || !result.fit ||
        limit->fit->fit.perPixelNs <= 0) {
        return std::nullopt;
    }
    return result.fit->fit.perPixelNs / limit->fit->fit.perPixelNs;
}

bool belowFloor(const std::optional<double>& overTheLimit) {
    return overTheLimit && *overTheLimit < kBelowFloor;
}

std::string overLimitText(const std::optional<double>& overTheLimit) {
    if (!overTheLimit) {
        return "-";
    }
    return fixed(*overTheLimit, 2) + (belowFloor(overTheLimit) ? " below" : "");
}

// The figures first and the words after, so that a narrow terminal breaks the table where
// the words begin.
TextTable summaryTable(const SweepReport& report) {
    const Meter& meter = report.meter;
    const std::string unit = meter.label();
    TextTable table{{{"primitive", false},
                     {"fixed " + unit + " (95%)", true},
                     {unit + "/pixel (95%)", true},
                     {"x limit", true},
                     {"residual", true},
                     {"library", false},
                     {"against digital", false}},
                    {}};
    for (const SweepResult& r : report.outcome.results) {
        const std::optional<FitSummary>& fit = r.fit;
        table.rows.push_back(
            {nameOf(r), fit ? withInterval(fit->fit.fixedNs, fit->fixedCi95, meter, 1) : "-",
             fit ? withInterval(fit->fit.perPixelNs, fit->perPixelCi95, meter, 3) : "-",
             overLimitText(overLimit(report.outcome, r)),
             fit ? fixed(100 * fit->fit.maxRelativeResidual, 1) + "%" : "-",
             r.info.libraryVersion.empty() ? "-" : r.info.libraryVersion,
             r.againstDigital ? r.againstDigital->text() : "-"});
    }
    return table;
}

// Each entry's pixels once, whatever slopes it was measured at.
TextTable accuracyTable(const SweepReport& report) {
    TextTable table{{{"primitive", false}, {"accuracy", false}}, {}};
    for (const SweepResult& r : report.outcome.results) {
        if (r.accuracy && std::ranges::find(table.rows, r.info.name, [](const auto& row) {
                              return row[0];
                          }) == table.rows.end()) {
            table.rows.push_back(
                {r.info.name, accuracyText(*r.accuracy, r.info.capabilities.antialiased)});
        }
    }
    return table;
}

// Each wide or dashed entry's pixels against the ideal stroke, a row a family.
TextTable strokeTable(const SweepReport& report) {
    const bool dashed = workloadSpec(report.settings.workload).stroke == StrokeKind::Dashed;
    TextTable table{{{"primitive", false},
                     {"segments", true},
                     {dashed ? "steps on a dash" : "ideal px", true},
                     {dashed ? "dash steps empty" : "missing px", true},
                     {dashed ? "gap steps drawn" : "extra px", true}},
                    {}};
    for (const SweepResult& r : report.outcome.results) {
        if (const std::optional<StrokePixels>& p = r.strokePixels) {
            table.rows.push_back({nameOf(r), std::to_string(p->segments), std::to_string(p->ideal),
                                  std::to_string(p->missing), std::to_string(p->extra)});
        }
    }
    return table;
}

// The survey's octants where the entry's pixels are not the nearest: "none", "all 8", or their
// names.
std::string octantsOff(const Accuracy& a) {
    std::string names;
    int count = 0;
    for (std::size_t o = 0; o < a.octants.size(); ++o) {
        if (a.octants[o].wrongPixels > 0) {
            names += (count++ > 0 ? " " : "") + std::string(kOctantNames[o]);
        }
    }
    return count == 0 ? "none" : count == 8 ? "all 8" : names;
}

// Which of a tie's two pixels the entry takes: "start" (the one nearer the first end point),
// "end", or how many of each.
std::string tiesText(const OctantPixels& total) {
    if (total.tiesTowardEnd == 0 && total.tiesTowardStart == total.ties) {
        return "nearer the start";
    }
    if (total.tiesTowardStart == 0 && total.tiesTowardEnd == total.ties) {
        return "nearer the end";
    }
    return std::to_string(total.tiesTowardStart) + " start, " +
           std::to_string(total.tiesTowardEnd) + " end";
}

std::string ofSegments(int count, int segments) {
    return count == segments ? "all" : std::to_string(count) + " of " + std::to_string(segments);
}

std::string endsText(const OctantPixels& total) {
    if (total.startsLeftOut == 0 && total.endsLeftOut == 0) {
        return "both drawn";
    }
    std::string text;
    if (total.startsLeftOut > 0) {
        text = "start left out in " + ofSegments(total.startsLeftOut, total.segments);
    }
    if (total.endsLeftOut > 0) {
        text += (text.empty() ? "" : ", ") + std::string("end left out in ") +
                ofSegments(total.endsLeftOut, total.segments);
    }
    return text;
}

std::string bothWaysText(const OctantPixels& total, bool gentleOnly) {
    if (gentleOnly) {
        return "-";
    }
    return total.differingBothWays == 0
               ? "same"
               : "differ in " + ofSegments(total.differingBothWays, total.segments);
}

// Each entry's pixels on the survey's segments, once.
TextTable surveyTable(const SweepReport& report) {
    TextTable table{{{"primitive", false},
                     {"segments", true},
                     {"not nearest px", true},
                     {"where", false},
                     {"at ties", false},
                     {"near ties", true},
                     {"end points", false},
                     {"both ways", false}},
                    {}};
    for (const SweepResult& r : report.outcome.results) {
        if (!r.accuracy || std::ranges::find(table.rows, r.info.name, [](const auto& row) {
                               return row[0];
                           }) != table.rows.end()) {
            continue;
        }
        const OctantPixels total = allOctants(r.accuracy->octants);
        const bool gentleOnly = r.info.capabilities.directions == Directions::GentleLeftToRight;
        if (r.info.capabilities.antialiased) {
            table.rows.push_back({r.info.name, std::to_string(total.segments), "-",
                                  total.quality ? qualityText(*total.quality) : "-", "-", "-", "-",
                                  bothWaysText(total, gentleOnly)});
            continue;
        }
        table.rows.push_back({r.info.name, std::to_string(total.segments),
                              std::to_string(total.wrongPixels), octantsOff(*r.accuracy),
                              tiesText(total), std::to_string(total.nearTiesOtherWay),
                              endsText(total), bothWaysText(total, gentleOnly)});
    }
    return table;
}

TextTable mediansTable(const SweepReport& report) {
    TextTable table{{{std::string(report.meter.label()) + " per line", false}}, {}};
    for (const int length : report.settings.lengths) {
        table.columns.push_back({std::to_string(length), true});
    }
    for (const SweepResult& r : report.outcome.results) {
        std::vector<std::string> row{nameOf(r)};
        for (const SweepPoint& point : r.points) {
            row.push_back(figure(point.median, report.meter, point.median < 100 ? 1 : 0));
        }
        table.rows.push_back(row);
    }
    return table;
}

std::string timesFastestText(const RankedEntry& entry, bool fastest) {
    if (fastest) {
        return "1";
    }
    const std::optional<Interval>& ci = entry.timesFastestCi95;
    return significant(entry.timesFastest, 3) +
           (ci ? " (" + significant(ci->low, 3) + "-" + significant(ci->high, 3) + ")" : "");
}

// "tied", "unsettled", both or neither.
std::string marksOf(const RankedEntry& entry) {
    if (entry.tiedWithPrevious && entry.unsettled) {
        return "tied, unsettled";
    }
    return entry.tiedWithPrevious ? "tied" : entry.unsettled ? "unsettled" : "";
}

std::string familyText(const Ranking& ranking, Workload workload) {
    // A slope names its family ("slope 1/8"); a width follows the workload's name ("wide 3 px").
    const bool slopes = workloadSpec(workload).families == FamilyAxis::Slope;
    return (slopes ? "slope" : std::string(workloadName(workload))) +
           (ranking.family ? " " + *ranking.family : "") + ", " + std::to_string(ranking.length) +
           " px";
}

TextTable rankingTable(const Ranking& ranking, Workload workload, const Meter& meter) {
    TextTable table{{{"", true},
                     {familyText(ranking, workload), false},
                     {std::string(meter.label()) + " per line", true},
                     {meter.varies() ? "x the fastest (95%)" : "x the fewest", false},
                     {"", false}},
                    {}};
    for (std::size_t place = 0; place < ranking.entries.size(); ++place) {
        const RankedEntry& entry = ranking.entries[place];
        table.rows.push_back({std::to_string(place + 1), entry.primitive,
                              significant(entry.perLine, 3), timesFastestText(entry, place == 0),
                              marksOf(entry)});
    }
    return table;
}

// Each table of the report in turn, as the format writes it.
using TableText = std::function<std::string(const TextTable&, std::size_t keys)>;

std::string rankingsText(const SweepReport& report, const TableText& written) {
    std::string text = report.meter.varies()
                           ? "Fastest first; tied: its interval overlaps the one above it; "
                             "unsettled: its interval spans more than " +
                                 fixed(kUnsettledSpan, 0) + " times.\n\n"
                           : "Fewest first; tied: the same count as the one above it.\n\n";
    for (const Ranking& ranking : report.outcome.rankings) {
        text += written(rankingTable(ranking, report.settings.workload, report.meter), 2) + '\n';
    }
    return text;
}

std::string note(const SweepReport& report) {
    const SweepSettings& settings = report.settings;
    const std::optional<SpeedReference>& reference = report.outcome.reference;
    const bool counted = !report.meter.varies();
    std::string text =
        "Workload " + std::string(workloadName(settings.workload)) +
        (counted ? "; instructions counted by callgrind, a batch of " +
                       std::to_string(kCountedLines) + " lines a point (" +
                       std::to_string(kRandomSegments) + " with a seeded set of segments).\n"
                 : "; " + roundsDescription(report.outcome.roundsByProcess, settings.warmup) +
                       "; each point a batch of about 2 ms, calibrated after the first calls.\n") +
        "Fit: per line = fixed + per pixel x pixels, least squares weighted by relative error, "
        "neither below zero; residual: the point furthest from it, in parts of its own value" +
        (counted ? ".\n"
                 : "; 95% intervals by bootstrap over " +
                       std::string(report.outcome.roundsByProcess.size() > 1
                                       ? "processes, then rounds within each"
                                       : "rounds") +
                       " (seed " + std::to_string(settings.seed) + ").\n");
    if (settings.lengths.size() < kFitMinimumPoints) {
        text += "No fits: a fit needs three lengths or more.\n";
    }
    if (report.meter.normalised()) {
        text +=
            "Times are in ref: one ref is the speed reference's time (the plain loop drawing a "
            "fixed segment a few times) measured next to each batch.\n";
    }
    if (reference) {
        text += "Speed reference: " + fixed(reference->medianNs, 0) + " ns, rounds' medians " +
                fixed(reference->minNs, 0) + "-" + fixed(reference->maxNs, 0) + " ns, drift " +
                fixed(reference->driftPct, 1) + "%.\n";
    }
    if (const std::optional<std::string> warning = driftWarning(reference)) {
        text += "Warning: " + *warning + ".\n";
    }
    if (const std::optional<std::string> warning = preemptionWarning(report.outcome.batches)) {
        text += "Warning: " + *warning + "\n";
    }
    if (const std::optional<std::string> finding = floorFinding(report.outcome)) {
        text += "Below the floor: " + *finding + ".\n";
    }
    text += workloadSpec(settings.workload).note;
    for (const std::string& leftOut : report.outcome.leftOut) {
        text += "Left out: " + leftOut + ".\n";
    }
    text += "Accuracy: against one pixel a step, nearest the ideal line; on " +
            segmentText(accuracySegment()) +
            " for gentle-only entries, else 8 octants drawn both ways.\n";
    text += "Pixels: " + std::to_string(kSurveySegments + 8) +
            " segments (one of 399 by 100 an octant, with no exact tie, and " +
            std::to_string(kSurveySegments) +
            " seeded ones in every direction, 1 to 400 px long), those an entry draws, each from "
            "either end; not nearest: pixels set that are not the ones nearest the ideal line, "
            "and steps left empty, the end points and near ties aside; near ties: steps where "
            "the line passes within 1/64 px of halfway and the pixel on the other side is set, "
            "as fixed-point arithmetic rounds; octants by the major axis's direction, "
            "then the minor's (y grows downward); at ties: which of two equally near pixels is "
            "set.\n";
    return text;
}

std::string strokeText(const SweepReport& report, const TableText& written) {
    const TextTable table = strokeTable(report);
    return table.rows.empty() ? "" : written(table, 1) + '\n';
}

// The report as text, its tables as written.
std::string reportText(const SweepReport& report, const std::string& title,
                       const TableText& written) {
    return title + "\n" + contextLine(report.context) + "\n\n" + rankingsText(report, written) +
           written(summaryTable(report), 1) + '\n' + strokeText(report, written) +
           written(accuracyTable(report), 1) + '\n' + written(surveyTable(report), 1) + '\n' +
           written(mediansTable(report), 1) + '\n' + note(report);
}

QJsonArray pairJson(const Interval& interval) {
    return {interval.low, interval.high};
}

QJsonValue pairOrNull(const std::optional<Interval>& interval) {
    return interval ? QJsonValue(pairJson(*interval)) : QJsonValue();
}

QJsonValue crossoverJson(const std::optional<Crossover>& c) {
    if (!c) {
        return {};
    }
    constexpr std::array<Named<Crossover::Faster>, 3> kFaster{
        {{Crossover::Faster::Digital, "digital"},
         {Crossover::Faster::Other, "other"},
         {Crossover::Faster::Neither, "neither"}}};
    return QJsonObject{{"faster", nameOf(kFaster, c->faster)},
                       {"below_length", orNull(c->belowLength)},
                       {"above_length", orNull(c->aboveLength)},
                       {"in_measured_range", c->inMeasuredRange()},
                       {"ci95", c->ci95 ? QJsonValue(pairJson(*c->ci95)) : QJsonValue()},
                       {"text", QString::fromStdString(c->text())}};
}

QJsonValue fitJson(const std::optional<FitSummary>& fit, const Meter& meter) {
    if (!fit) {
        return {};
    }
    const auto key = [&meter](const char* name) { return QString::fromStdString(meter.key(name)); };
    QJsonObject fields{{key("fixed"), fit->fit.fixedNs},
                       {key("per_pixel"), fit->fit.perPixelNs},
                       {key("fixed") + "_ci95", pairOrNull(fit->fixedCi95)},
                       {key("per_pixel") + "_ci95", pairOrNull(fit->perPixelCi95)},
                       {"max_relative_residual", fit->fit.maxRelativeResidual}};
    insertSpread(fields, fit->fixedSpread, "fixed_");
    insertSpread(fields, fit->perPixelSpread, "per_pixel_");
    return fields;
}

QJsonArray octantsJson(const Accuracy& a, bool antialiased) {
    QJsonArray octants;
    for (std::size_t i = 0; i < a.octants.size(); ++i) {
        const OctantPixels& o = a.octants[i];
        const auto count = [antialiased](int value) {
            return antialiased ? QJsonValue() : QJsonValue(value);
        };
        octants.append(QJsonObject{
            {"octant", QString::fromUtf8(kOctantNames[i].data(),
                                         static_cast<qsizetype>(kOctantNames[i].size()))},
            {"segments", o.segments},
            {"not_nearest_pixels", count(o.wrongPixels)},
            {"ties", count(o.ties)},
            {"ties_toward_start", count(o.tiesTowardStart)},
            {"ties_toward_end", count(o.tiesTowardEnd)},
            {"near_ties_other_way", count(o.nearTiesOtherWay)},
            {"starts_left_out", count(o.startsLeftOut)},
            {"ends_left_out", count(o.endsLeftOut)},
            {"differing_both_ways", o.differingBothWays},
            {"coverage_worst_deviation",
             o.quality ? QJsonValue(o.quality->worstSumDeviation) : QJsonValue()},
            {"centre_worst_error_px",
             o.quality ? QJsonValue(o.quality->worstCentreError) : QJsonValue()}});
    }
    return octants;
}

QJsonValue strokePixelsJson(const std::optional<StrokePixels>& p) {
    if (!p) {
        return {};
    }
    return QJsonObject{{"segments", p->segments},
                       {"ideal", p->ideal},
                       {"missing", p->missing},
                       {"extra", p->extra}};
}

QJsonObject accuracyJson(const Accuracy& a, bool antialiased) {
    return {{"missing", antialiased ? QJsonValue() : QJsonValue(a.missing)},
            {"extra", antialiased ? QJsonValue() : QJsonValue(a.extra)},
            {"end_point_drawn", a.endPointDrawn},
            {"touched", a.touched},
            {"segments", a.segments},
            {"same_both_ways", a.sameBothWays ? QJsonValue(*a.sameBothWays) : QJsonValue()},
            {"coverage_worst_deviation",
             a.quality ? QJsonValue(a.quality->worstSumDeviation) : QJsonValue()},
            {"centre_worst_error_px",
             a.quality ? QJsonValue(a.quality->worstCentreError) : QJsonValue()},
            {"octants", octantsJson(a, antialiased)}};
}

// A slope ("1/8") or a width ("3 px") where the workload has families; null where it has one.
QJsonValue familyJson(const std::optional<std::string>& family) {
    return family ? QJsonValue(QString::fromStdString(*family)) : QJsonValue();
}

QJsonArray rankingJson(const SweepReport& report) {
    const std::string perLine = std::string(report.meter.label()) + "_per_line";
    QJsonArray rankings;
    for (const Ranking& ranking : report.outcome.rankings) {
        QJsonArray entries;
        for (const RankedEntry& entry : ranking.entries) {
            entries.append(QJsonObject{{"primitive", QString::fromStdString(entry.primitive)},
                                       {QString::fromStdString(perLine), entry.perLine},
                                       {"times_fastest", entry.timesFastest},
                                       {"times_fastest_ci95", pairOrNull(entry.timesFastestCi95)},
                                       {"tied_with_previous", entry.tiedWithPrevious},
                                       {"unsettled", entry.unsettled}});
        }
        QJsonObject fields{{"workload", workloadName(report.settings.workload)},
                           {"length", ranking.length},
                           {"entries", entries}};
        fields["family"] = familyJson(ranking.family);
        rankings.append(fields);
    }
    return rankings;
}

QJsonObject strokeJson(const Stroke& stroke) {
    return {{"width", stroke.width},
            {"cap", capName(stroke.cap)},
            {"dashes", numbers(stroke.dashes)},
            {"antialiased", stroke.antialiased},
            {"wide_line", stroke.wideLine}};
}

QJsonObject resultJson(const SweepResult& r, const Meter& meter,
                       const std::optional<double>& overTheLimit) {
    const auto key = [&meter](const char* name) { return QString::fromStdString(meter.key(name)); };
    QJsonArray points;
    for (const SweepPoint& p : r.points) {
        QJsonObject point{{"length", p.length},
                          {"pixels", p.pixels},
                          {"lines_per_batch", p.linesPerBatch},
                          {key("median"), p.median},
                          {key("ci95_low"), p.ci95 ? QJsonValue(p.ci95->low) : QJsonValue()},
                          {key("ci95_high"), p.ci95 ? QJsonValue(p.ci95->high) : QJsonValue()},
                          {key("process_medians"), numbers(p.processMedians)}};
        // Kept so that a reader can hold the medians to the rounds they came from.
        if (meter.varies()) {
            point[key("samples")] = numbers(p.samples);
        }
        insertSpread(point, p.spread);
        points.append(point);
    }
    QJsonObject fields{
        {"name", QString::fromStdString(r.info.name)},
        {"kind", kindName(r.info.kind)},
        {"library_version", libraryVersionJson(r.info)},
        {"plugin", pluginJson(r.info)},
        {"antialiased", r.info.capabilities.antialiased},
        {"gentle_only", r.info.capabilities.directions == Directions::GentleLeftToRight},
        {"stroke", strokeJson(r.stroke)},
        {"points", points},
        {"fit", fitJson(r.fit, meter)},
        {"per_pixel_over_limit", orNull(overTheLimit)},
        {"against_digital", crossoverJson(r.againstDigital)},
        {"accuracy", r.accuracy
                         ? QJsonValue(accuracyJson(*r.accuracy, r.info.capabilities.antialiased))
                         : QJsonValue()},
        {"stroke_pixels", strokePixelsJson(r.strokePixels)}};
    fields["family"] = familyJson(r.family);
    return fields;
}

std::string json(const SweepReport& report) {
    const SweepSettings& settings = report.settings;
    QJsonArray names;
    for (const std::string& name : settings.primitives) {
        names.append(QString::fromStdString(name));
    }
    QJsonArray leftOut;
    for (const std::string& entry : report.outcome.leftOut) {
        leftOut.append(QString::fromStdString(entry));
    }
    QJsonArray sweep;
    for (const SweepResult& r : report.outcome.results) {
        sweep.append(resultJson(r, report.meter, overLimit(report.outcome, r)));
    }
    const std::optional<SpeedReference>& reference = report.outcome.reference;
    QJsonObject fields{
        {"context", contextJson(report.context)},
        {"settings",
         QJsonObject{{"lengths", numbers(settings.lengths)},
                     {"rounds", settings.rounds},
                     {"warmup", settings.warmup},
                     {"processes", settings.processes},
                     {"primitives", names},
                     {"workload", workloadName(settings.workload)},
                     {"widths", workloadSpec(settings.workload).families == FamilyAxis::Width
                                    ? QJsonValue(numbers(settings.widths))
                                    : QJsonValue()},
                     {"rank_at", numbers(settings.rankAt)},
                     {"seed", static_cast<qint64>(settings.seed)},
                     {"normalise", report.meter.normalised()},
                     {"bootstrap_resamples", static_cast<int>(kBootstrapResamples)}}},
        {"counter", counterName(report.meter.counter())},
        {"speed_reference", reference ? QJsonObject{{"median_ns", reference->medianNs},
                                                    {"min_ns", reference->minNs},
                                                    {"max_ns", reference->maxNs},
                                                    {"drift_pct", reference->driftPct}}
                                      : QJsonValue()},
        {"rounds_by_process", numbers(report.outcome.roundsByProcess)},
        {"left_out", leftOut},
        {"ranking", rankingJson(report)},
        {"sweep", sweep}};
    insertBatches(fields, report.outcome.batches);
    return jsonText(document(kSweepDocument, std::move(fields)));
}

// One end of a fit's interval, or nothing where there is none.
std::string bound(const std::optional<FitSummary>& fit,
                  std::optional<Interval> FitSummary::*interval, double Interval::*end) {
    return fit && (*fit.*interval) ? shortest(*(*fit.*interval).*end) : "";
}

// The CSV's accuracy columns: missing, extra, end point drawn, touched, same both ways; empty
// where there is no accuracy of a one-pixel line, and the counts where it is antialiased.
std::vector<std::string> accuracyCells(const std::optional<Accuracy>& accuracy, bool antialiased) {
    if (!accuracy) {
        return std::vector<std::string>(5);
    }
    const Accuracy& a = *accuracy;
    return {antialiased ? "" : std::to_string(a.missing),
            antialiased ? "" : std::to_string(a.extra), a.endPointDrawn ? "true" : "false",
            std::to_string(a.touched), a.sameBothWays ? (*a.sameBothWays ? "true" : "false") : ""};
}

// One row per entry and length, each with the entry's fit and accuracy, as a data frame
// wants it.
// Where the entry stands in the ranking at this length of its family: its place from 1, times
// the fastest with its interval, and the marks; empty cells at a length not ranked.
std::vector<std::string> rankingCells(const SweepOutcome& outcome, const SweepResult& result,
                                      int length) {
    for (const Ranking& ranking : outcome.rankings) {
        if (ranking.family != result.family || ranking.length != length) {
            continue;
        }
        const auto at =
            std::ranges::find(ranking.entries, result.info.name, &RankedEntry::primitive);
        if (at == ranking.entries.end()) {
            break;
        }
        const std::optional<Interval>& ci = at->timesFastestCi95;
        return {std::to_string(at - ranking.entries.begin() + 1),
                shortest(at->timesFastest),
                ci ? shortest(ci->low) : "",
                ci ? shortest(ci->high) : "",
                at->tiedWithPrevious ? "true" : "false",
                at->unsettled ? "true" : "false"};
    }
    return std::vector<std::string>(6);
}

std::string csv(const SweepReport& report) {
    const Meter& meter = report.meter;
    TextTable table;
    for (const std::string& name : {std::string("name"),
                                    std::string("family"),
                                    std::string("width"),
                                    std::string("kind"),
                                    std::string("library_version"),
                                    std::string("antialiased"),
                                    std::string("length"),
                                    std::string("pixels"),
                                    std::string("lines_per_batch"),
                                    meter.key("median"),
                                    meter.key("ci95_low"),
                                    meter.key("ci95_high"),
                                    meter.key("fixed"),
                                    meter.key("fixed") + "_ci95_low",
                                    meter.key("fixed") + "_ci95_high",
                                    meter.key("per_pixel"),
                                    meter.key("per_pixel") + "_ci95_low",
                                    meter.key("per_pixel") + "_ci95_high",
                                    std::string("max_relative_residual"),
                                    std::string("against_digital"),
                                    std::string("missing"),
                                    std::string("extra"),
                                    std::string("end_point_drawn"),
                                    std::string("touched"),
                                    std::string("same_both_ways"),
                                    std::string("rank"),
                                    std::string("times_fastest"),
                                    std::string("times_fastest_ci95_low"),
                                    std::string("times_fastest_ci95_high"),
                                    std::string("tied_with_previous"),
                                    std::string("unsettled")}) {
        table.columns.push_back({name, false});
    }
    for (const SweepResult& r : report.outcome.results) {
        const std::optional<FitSummary>& fit = r.fit;
        const auto fitted = [&fit](auto get) { return fit ? shortest(get(*fit)) : std::string(); };
        const bool aa = r.info.capabilities.antialiased;
        for (const SweepPoint& point : r.points) {
            std::vector<std::string>& row = table.rows.emplace_back(std::vector<std::string>{
                r.info.name,
                r.family.value_or(""),
                std::to_string(r.stroke.width),
                kindName(r.info.kind),
                r.info.libraryVersion,
                aa ? "true" : "false",
                std::to_string(point.length),
                std::to_string(point.pixels),
                std::to_string(point.linesPerBatch),
                shortest(point.median),
                point.ci95 ? shortest(point.ci95->low) : "",
                point.ci95 ? shortest(point.ci95->high) : "",
                fitted([](const FitSummary& f) { return f.fit.fixedNs; }),
                bound(fit, &FitSummary::fixedCi95, &Interval::low),
                bound(fit, &FitSummary::fixedCi95, &Interval::high),
                fitted([](const FitSummary& f) { return f.fit.perPixelNs; }),
                bound(fit, &FitSummary::perPixelCi95, &Interval::low),
                bound(fit, &FitSummary::perPixelCi95, &Interval::high),
                fitted([](const FitSummary& f) { return f.fit.maxRelativeResidual; }),
                r.againstDigital ? r.againstDigital->text() : ""});
            const std::vector<std::string> accuracy = accuracyCells(r.accuracy, aa);
            row.insert(row.end(), accuracy.begin(), accuracy.end());
            const std::vector<std::string> ranked = rankingCells(report.outcome, r, point.length);
            row.insert(row.end(), ranked.begin(), ranked.end());
        }
    }
    return table.csv();
}

}  // namespace

std::optional<std::string> floorFinding(const SweepOutcome& outcome) {
    std::string below;
    for (const SweepResult& r : outcome.results) {
        if (const std::optional<double> over = overLimit(outcome, r); belowFloor(over)) {
            below += (below.empty() ? "" : ", ") + nameOf(r) + " at " + fixed(*over, 2);
        }
    }
    if (below.empty()) {
        return std::nullopt;
    }
    return below +
           " of limit's cost a pixel: limit's stores are not the cheapest way to write "
           "these runs, so it is no floor here";
}

std::optional<std::string> driftWarning(const std::optional<SpeedReference>& reference) {
    if (!reference || !reference->drifted()) {
        return std::nullopt;
    }
    return "the machine's speed drifted " + fixed(reference->driftPct, 1) +
           "% during the sweep (the speed reference's round medians ran from " +
           fixed(reference->minNs, 0) + " to " + fixed(reference->maxNs, 0) +
           " ns): compare its figures with care, or use --normalise";
}

std::string formatSweepReport(const SweepReport& report, Format format, TextWidth width) {
    switch (format) {
        case Format::Table:
            return wrapped(reportText(report, "Zembrat line lab",
                                      [width](const TextTable& table, std::size_t keys) {
                                          return table.fitted(width, keys);
                                      }),
                           width);
        case Format::Json:
            return json(report);
        case Format::Csv:
            return csv(report);
        case Format::Markdown:
            return reportText(report, "## Zembrat line lab\n",
                              [](const TextTable& table, std::size_t) { return table.markdown(); });
    }
    unreachable();
}

QJsonObject capabilitiesJson(const Capabilities& can) {
    QJsonArray caps;
    for (const Cap cap : can.caps) {
        caps.append(capName(cap));
    }
    return {{"all_directions", can.directions == Directions::All},
            {"narrowest_stroke", can.narrowestStroke},
            {"widest_stroke", can.widestStroke == kAnyWidth ? QJsonValue() : can.widestStroke},
            {"dashes", can.dashes},
            {"caps", caps},
            {"antialiased", can.antialiased},
            {"many_lines_a_call", can.manyToACall},
            {"clips", can.clips},
            {"path_in_one_call", can.pathInOneCall}};
}

std::string formatPrimitiveList(const AvailablePrimitives& available, Format format,
                                TextWidth width) {
    const std::vector<PrimitiveEntry>& primitives = available.entries;
    if (format == Format::Json) {
        QJsonArray list;
        for (const PrimitiveEntry& entry : primitives) {
            const Capabilities& can = entry.info.capabilities;
            const EntryStyle style = entryStyle(entry.info.name);
            list.append(QJsonObject{{"name", QString::fromStdString(entry.info.name)},
                                    {"kind", kindName(entry.info.kind)},
                                    {"library_version", libraryVersionJson(entry.info)},
                                    {"plugin", pluginJson(entry.info)},
                                    {"module", moduleJson(entry.info)},
                                    {"antialiased", can.antialiased},
                                    {"capabilities", capabilitiesJson(can)},
                                    {"chart_colour", QString::fromStdString(style.hex())},
                                    {"chart_marker", QString::fromUtf8(style.marker)}});
        }
        return jsonText(
            document(kPrimitiveListDocument,
                     {{"primitives", list}, {"modules", modulesJson(available.modules)}}));
    }
    TextTable table{{{"name", false},
                     {"kind", false},
                     {"library", false},
                     {"antialiased", false},
                     {"chart", false},
                     {"draws", false}},
                    {}};
    const bool text = format == Format::Table || format == Format::Markdown;
    for (const PrimitiveEntry& entry : primitives) {
        const std::string& version = entry.info.libraryVersion;
        const Capabilities& can = entry.info.capabilities;
        const EntryStyle style = entryStyle(entry.info.name);
        table.rows.push_back({entry.info.name, kindName(entry.info.kind),
                              version.empty() && text ? "-" : version,
                              can.antialiased ? (text ? "yes" : "true") : (text ? "no" : "false"),
                              style.hex() + " " + style.marker, can.text()});
    }
    const TextTable modules = modulesTable(available);
    // The libraries' modules, from the one folder they are looked for in.
    const std::string modulesHead =
        available.modules.empty()
            ? ""
            : "\nThe libraries' modules, from " +
                  printable(available.modules.front().file.parent_path().string()) + ":\n";
    switch (format) {
        case Format::Table:
            return table.fitted(width, 1) +
                   (modulesHead.empty() ? ""
                                        : wrapped(modulesHead, width) + modules.fitted(width, 1));
        case Format::Markdown:
            return table.markdown() +
                   (modulesHead.empty() ? "" : modulesHead + "\n" + modules.markdown());
        case Format::Csv:
            table.columns[2].header = "library_version";
            return table.csv();
        case Format::Json:
            break;
    }
    unreachable();
}

}  // namespace zembrat
