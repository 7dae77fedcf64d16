/*
 * Turns a finished sweep into one document with three forms: text tables with notes, a sheet of
 * one row per entry and length, and a JSON value; the list of available primitives gets the same
 * treatment. Most figures are declared once as field lists, marked with the formats they appear
 * in, then lifted onto larger rows with through() and strung together with joined(). Rankings,
 * fits, accuracy and batch counts arrive in the report; ratios to "limit", survey totals and
 * warnings are worked out here. Several field lists hold references to the report's meter and
 * outcome, so they must be used while the report is alive.
 */
#include "lab/sweep_output.h"

#include <algorithm>
#include <functional>
#include <map>

#include "document/keys.h"
#include "document/text_table.h"
#include "lab/pixel_survey.h"
#include "measure/json.h"
#include "measure/printable.h"
#include "primitives/entry_style.h"
#include "support/names.h"

namespace zembrat {

namespace {

std::string segmentText(const Segment& s) {
    return "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
           ", " + std::to_string(s.y2) + ")";
}

// An empty version becomes null in the data, so a reader need not treat "" as a version; the text
// columns built on this value print "-" for the same case.
JsonValue libraryVersionJson(const PrimitiveInfo& info) {
    return info.libraryVersion.empty() ? JsonValue() : JsonValue(info.libraryVersion);
}

// The shared object a plugin was loaded from, as given; null for the built-in entries.
JsonValue pluginJson(const PrimitiveInfo& info) {
    return info.pluginPath.empty() ? JsonValue() : JsonValue(info.pluginPath);
}

// The library module an entry came from; null for ours and the plugins.
JsonValue moduleJson(const PrimitiveInfo& info) {
    return info.module.empty() ? JsonValue() : JsonValue(info.module);
}

JsonValue modulesJson(const std::vector<ModuleStatus>& modules) {
    JsonValue list = JsonValue::array();
    for (const ModuleStatus& module : modules) {
        // "loaded" and "failure" both come from the one optional, so they cannot disagree: a
        // module with a reason is not loaded, and one without a reason has null there.
        list.push_back(JsonValue{{"name", module.name},
                                 {"file", module.file.string()},
                                 {"loaded", !module.failure},
                                 {"failure", orNull(module.failure)}});
    }
    return list;
}

// The row title where an entry may have a row per family: "cairo" in family "1/8" reads "cairo
// 1/8", and an entry without a family keeps its bare name. The two-argument nameOf used for
// enumerations is another function.
std::string nameOf(const SweepResult& r) {
    return r.family ? r.info.name + " " + *r.family : r.info.name;
}

std::string errorText(const CoverageError& e) {
    // Each half has a tolerance, 1 in 255 for the coverage sum and 0.02 px for the centre; within
    // it the fixed phrase is used, past it the worst figure. A sum off by 3 with a centre error of
    // 0.01 gives "coverage off by up to 3, centre within 0.02 px".
    const std::string coverage =
        e.worstSumDeviation <= 1 ? "coverage 255+-1"
                                 : "coverage off by up to " + std::to_string(e.worstSumDeviation);
    const std::string centre = e.worstCentreError <= 0.02
                                   ? "centre within 0.02 px"
                                   : "centre off by up to " + fixed(e.worstCentreError, 2) + " px";
    return coverage + ", " + centre;
}

// The line's own steps first; its two end pixels, which a butt end half covers, apart.
std::string qualityText(const CoverageQuality& q) {
    return errorText(q.interior) + "; ends: " + errorText(q.ends);
}

std::string accuracyText(const Accuracy& a, bool antialiased) {
    // An antialiased line spreads over neighbouring pixels, so counts of missing and extra ones
    // say nothing about it; it gets the number of pixels touched and, where it was measured, the
    // quality of its coverage.
    if (antialiased) {
        return "touches " + std::to_string(a.touched) + " pixels" +
               (a.quality ? "; " + qualityText(*a.quality) : "");
    }
    std::string text = std::to_string(a.missing) + " missing, " + std::to_string(a.extra) +
                       " extra, end " + (a.endPointDrawn ? "drawn" : "left out");
    // Present only where lines were drawn from both ends. Each octant then accounts for two
    // segments, one each way, hence the halving: 16 segments are 8 octants. The inner value, not
    // the optional's presence, picks "same" or "differs".
    if (a.sameBothWays) {
        text += std::string(*a.sameBothWays ? ", same" : ", differs") + " both ways (" +
                std::to_string(a.segments / 2) + " octants)";
    }
    return text;
}

std::string withInterval(double value, const std::optional<Interval>& interval, const Meter& meter,
                         int decimals) {
    // Without an interval the figure stands alone. With one, the bounds are printed with the same
    // number of decimals as the value, so the three can be compared digit by digit.
    if (!interval) {
        return meter.figure(value, decimals);
    }
    return meter.figure(value, decimals) + " (" + meter.figure(interval->low, decimals) + "-" +
           meter.figure(interval->high, decimals) + ")";
}

// The entry's per-pixel cost over the limit's of the same slope: how far from the floor.
std::optional<double> overLimit(const SweepOutcome& outcome, const SweepResult& result) {
    // The match is on family as well as name, since the cost of a pixel depends on the slope or
    // width. Two empty families compare equal, so a workload without families finds its single
    // limit entry too.
    const auto limit = std::ranges::find_if(outcome.results, [&](const SweepResult& r) {
        return r.info.name == "limit" && r.family == result.family;
    });
    // The order matters: the iterator is tested before it is followed, and both fits before they
    // are read. The last test keeps the division below from a zero divisor, which a fit held at
    // "not below zero" can produce.
    if (limit == outcome.results.end() || !limit->fit || !result.fit ||
        limit->fit->fit.perPixelNs <= 0) {
        return std::nullopt;
    }
    // An entry at 0.6 a pixel against limit's 0.5 gives 1.2; limit against itself gives 1.
    return result.fit->fit.perPixelNs / limit->fit->fit.perPixelNs;
}

bool belowFloor(const std::optional<double>& overTheLimit) {
    // No ratio counts as not below. The table's "below" mark and the note's finding both go
    // through this test, so they agree on which entries are under the floor. It also lets a caller
    // read the ratio once this has returned true.
    return overTheLimit && *overTheLimit < kBelowFloor;
}

std::string overLimitText(const std::optional<double>& overTheLimit) {
    if (!overTheLimit) {
        return "-";
    }
    // Two decimals, with the mark after them: a ratio of 1.2 reads "1.20", and one under
    // kBelowFloor reads like "0.70 below".
    return fixed(*overTheLimit, 2) + (belowFloor(overTheLimit) ? " below" : "");
}

// The survey's octants where the entry's pixels are not the nearest: "none", "all 8", or their
// names.
std::string octantsOff(const Accuracy& a) {
    std::string names;
    // The count does two jobs: it tells the first name, which takes no space before it, from the
    // later ones, and it lets the result collapse to "none" or "all 8". The names are looked up by
    // the octant's index, so kOctantNames must keep the order of the survey's octants.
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
    // One side is named only when it took every tie and the other side none. Ties can also be
    // counted toward neither side: with 10 ties, 9 toward the start and 0 toward the end, both
    // tests fail and the text is "9 start, 0 end".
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
    // 8 of 8 becomes "all" and 3 of 8 stays "3 of 8". The callers ask only with a count above
    // zero, so "all" is not printed for a count of nothing.
    return count == segments ? "all" : std::to_string(count) + " of " + std::to_string(segments);
}

std::string endsText(const OctantPixels& total) {
    if (total.startsLeftOut == 0 && total.endsLeftOut == 0) {
        return "both drawn";
    }
    // The two ends are told separately, since an entry may leave out one and draw the other. With
    // 8 segments, 2 starts and 8 ends left out, the text is "start left out in 2 of 8, end left
    // out in all".
    std::string text;
    if (total.startsLeftOut > 0) {
        text = "start left out in " + ofSegments(total.startsLeftOut, total.segments);
    }
    if (total.endsLeftOut > 0) {
        // The explicit std::string is needed: the conditional yields a plain character pointer,
        // and two of those cannot be added.
        text += (text.empty() ? "" : ", ") + std::string("end left out in ") +
                ofSegments(total.endsLeftOut, total.segments);
    }
    return text;
}

std::string bothWaysText(const OctantPixels& total, bool gentleOnly) {
    // An entry that draws only gentle lines from left to right has no reverse drawing to compare
    // with, so "same" would claim something that was not tried.
    if (gentleOnly) {
        return "-";
    }
    return total.differingBothWays == 0
               ? "same"
               : "differ in " + ofSegments(total.differingBothWays, total.segments);
}

std::string timesFastestText(const RankedEntry& entry, bool fastest) {
    // The first in a ranking is the one the others are divided by, so its ratio is exactly 1 and
    // an interval would add nothing.
    if (fastest) {
        return "1";
    }
    const std::optional<Interval>& ci = entry.timesFastestCi95;
    // Three significant digits rather than fixed decimals keep ratios of very different sizes
    // readable: 1.234 and 123.4 both keep three digits. The interval, where there is one, follows
    // in brackets in the same form.
    return significant(entry.timesFastest, 3) +
           (ci ? " (" + significant(ci->low, 3) + "-" + significant(ci->high, 3) + ")" : "");
}

std::string joinedWith(const std::vector<std::string>& items, const std::string& between) {
    // The separator goes in front of an item once there is text before it, so none trails at the
    // end. An empty list gives an empty string, which marksOf relies on to leave the cell blank
    // for an entry without marks.
    std::string joined;
    for (const std::string& item : items) {
        joined += (joined.empty() ? "" : between) + item;
    }
    return joined;
}

// "tied", "unsettled", "speed", those that hold, between commas.
std::string marksOf(const RankedEntry& entry) {
    std::vector<std::string> marks;
    // The marks come out in this fixed order, whichever of them hold: an entry both tied and
    // moving with the speed reads "tied, speed". The first pair names std::pair so that the type
    // of the braced ones after it can be deduced.
    for (const auto& [holds, mark] : {std::pair{entry.tiedWithPrevious, "tied"},
                                      {entry.unsettled, "unsettled"},
                                      {entry.movesWithSpeed, "speed"}}) {
        if (holds) {
            marks.emplace_back(mark);
        }
    }
    return joinedWith(marks, ", ");
}

std::string familyText(const Ranking& ranking, Workload workload) {
    // A slope names its family ("slope 1/8"); a width follows the workload's name ("wide 3 px").
    const bool slopes = workloadSpec(workload).families == FamilyAxis::Slope;
    // This becomes the heading of the ranking table's name column, so it has to tell one ranking
    // from the next: family and length both go in, as in "slope 1/8, 100 px". Without a family
    // that part is dropped and the length stays.
    return (slopes ? "slope" : std::string(workloadName(workload))) +
           (ranking.family ? " " + *ranking.family : "") + ", " + std::to_string(ranking.length) +
           " px";
}

// How far apart each entry's rows lay, entries of the same pitch together: "Row pitch, in bytes:
// 1088 digital, runs; 4160 qt; 1024 cimg (its own); none seen x11." None is seen where the
// rows are the X server's, or were allocated one by one.
std::string pitchNote(const SweepReport& report) {
    // The map groups and orders at once. An empty key sorts before the numbers and the numbers
    // ascend, so the "none seen" group leads where there is one, and a 1024 group stands before a
    // 1088 one.
    std::map<std::optional<int>, std::vector<std::string>> byPitch;
    for (const SweepResult& result : report.outcome.results) {
        std::vector<std::string>& names = byPitch[result.pitchBytes];
        // The mark is for an entry that lays out its own rows, so its pitch is not the one the
        // settings gave; it needs a pitch that was seen to be worth saying.
        const std::string name =
            result.info.name +
            (result.info.capabilities.ownRows && result.pitchBytes ? " (its own)" : "");
        // An entry has one result per family, so its name would otherwise recur in the group. An
        // entry whose pitch changed between families is still listed once under each pitch.
        if (std::ranges::find(names, name) == names.end()) {
            names.push_back(name);
        }
    }
    std::string text;
    for (const auto& [pitch, names] : byPitch) {
        std::string list;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + name;
        }
        text += (text.empty() ? "" : "; ") +
                (pitch ? std::to_string(*pitch) + " " + list : "none seen " + list);
    }
    // What was asked is told beside what was seen, because the two may differ for an entry with
    // rows of its own.
    const std::optional<int>& asked = report.settings.pitch.asked;
    return "Row pitch, in bytes" +
           (asked ? ", " + std::to_string(*asked) + " asked" : std::string()) + ": " + text + ".\n";
}

std::string note(const SweepReport& report) {
    const SweepSettings& settings = report.settings;
    const std::optional<SpeedReference>& reference = report.outcome.reference;
    // A meter whose readings do not vary counts instructions; one that does is a clock. This picks
    // the wording below: counts have no rounds, intervals or seed to describe.
    const bool counted = !report.meter.varies();
    // The text is built from whole lines, each ending in its own newline, in the order a reader
    // needs them: how it was measured, how it was fitted, what to be wary of, then what the
    // accuracy tables mean.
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
    // The fit has two unknowns, the fixed cost and the cost a pixel, so two lengths would always
    // lie exactly on it and leave no residual to judge it by. The line explains the dashes the
    // summary then shows.
    if (settings.lengths.size() < kFitMinimumPoints) {
        text += "No fits: a fit needs three lengths or more.\n";
    }
    if (report.meter.normalised()) {
        text +=
            "Times are in ref: one ref is the speed reference's time (the plain loop drawing a "
            "fixed segment a few times) measured next to each batch.\n";
    }
    // Timed sweeps only. The range of the rounds' medians stands beside the drift so that the
    // percentage can be checked: medians from 95 to 105 ns around a middle of 100 are a drift of
    // 10%.
    if (reference) {
        text += "Speed reference: " + fixed(reference->medianNs, 0) + " ns, rounds' medians " +
                fixed(reference->minNs, 0) + "-" + fixed(reference->maxNs, 0) + " ns, drift " +
                fixed(reference->driftPct, 1) + "%.\n";
    }
    if (const std::optional<std::string> warning = driftWarning(reference)) {
        text += "Warning: " + *warning + ".\n";
    }
    // Unlike the drift warning above, this text is taken as it comes, and only the newline is
    // added.
    if (const std::optional<std::string> warning = preemptionWarning(report.outcome.batches)) {
        text += "Warning: " + *warning + "\n";
    }
    // The finding comes without a full stop, since it may be several clauses joined together; the
    // stop is added here.
    if (const std::optional<std::string> finding = floorFinding(report.outcome)) {
        text += "Against the floor: " + *finding + ".\n";
    }
    text += workloadSpec(settings.workload).note;
    text += pitchNote(report);
    for (const std::string& leftOut : report.outcome.leftOut) {
        text += "Left out: " + leftOut + ".\n";
    }
    // The segment is written from accuracySegment() itself, so the note follows if that line is
    // changed.
    text += "Accuracy: against one pixel a step, nearest the ideal line; on " +
            segmentText(accuracySegment()) +
            " for gentle-only entries, else 8 octants drawn both ways.\n";
    // The 8 added to the seeded segments are the fixed ones, one an octant. The total is worked
    // out from the constant so that the note keeps step with the survey.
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

JsonValue pairJson(const Interval& interval) {
    return {interval.low, interval.high};
}

// An interval that was not worked out becomes null rather than a pair of zeros, which would read
// as a very sure result.
JsonValue pairOrNull(const std::optional<Interval>& interval) {
    return interval ? pairJson(*interval) : JsonValue();
}

JsonValue crossoverJson(const std::optional<Crossover>& c) {
    // Null means that no crossing was worked out for this entry. That differs from "neither"
    // below, which is a result: the comparison was made and neither side came out faster.
    if (!c) {
        return {};
    }
    // The words JSON uses for the outcomes. The array's size is fixed, so a new value of Faster
    // needs a row here and the size raised with it.
    constexpr std::array<Named<Crossover::Faster>, 3> kFaster{
        {{Crossover::Faster::Digital, "digital"},
         {Crossover::Faster::Other, "other"},
         {Crossover::Faster::Neither, "neither"}}};
    // The lengths at either side of the crossing are optional in their own right and may be null
    // while the rest is filled. The sentence goes in as well, the same one the table prints, so a
    // reader need not rebuild it from the parts.
    return JsonValue{{"faster", nameOf(kFaster, c->faster)},
                     {"below_length", orNull(c->belowLength)},
                     {"above_length", orNull(c->aboveLength)},
                     {"in_measured_range", c->inMeasuredRange()},
                     {"ci95", pairOrNull(c->ci95)},
                     {"text", c->text()}};
}

JsonValue octantsJson(const Accuracy& a, bool antialiased) {
    JsonValue octants = JsonValue::array();
    for (std::size_t i = 0; i < a.octants.size(); ++i) {
        const OctantPixels& o = a.octants[i];
        // For an antialiased entry these counts become null instead of 0, since a zero would look
        // like a perfect score on a test that does not apply. The number of segments and the
        // comparison of both ways hold for either kind and bypass this.
        const auto count = [antialiased](int value) {
            return antialiased ? JsonValue() : JsonValue(value);
        };
        // The quality keys work the other way round from the counts: they hold a number only where
        // coverage was judged. All the keys are present in either case, so the octants have one
        // shape for a reader.
        octants.push_back(
            JsonValue{{"octant", std::string(kOctantNames[i])},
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
                       o.quality ? JsonValue(o.quality->interior.worstSumDeviation) : JsonValue()},
                      {"centre_worst_error_px",
                       o.quality ? JsonValue(o.quality->interior.worstCentreError) : JsonValue()},
                      {"end_coverage_worst_deviation",
                       o.quality ? JsonValue(o.quality->ends.worstSumDeviation) : JsonValue()},
                      {"end_centre_worst_error_px",
                       o.quality ? JsonValue(o.quality->ends.worstCentreError) : JsonValue()}});
    }
    return octants;
}

JsonValue strokePixelsJson(const std::optional<StrokePixels>& p) {
    // Null where no comparison with an ideal stroke was made, as against four zeros, which would
    // say that nothing was drawn and nothing was missed.
    if (!p) {
        return {};
    }
    return JsonValue{{"segments", p->segments},
                     {"ideal", p->ideal},
                     {"missing", p->missing},
                     {"extra", p->extra}};
}

JsonValue strokeJson(const Stroke& stroke) {
    return {{"width", stroke.width},
            {"cap", capName(stroke.cap)},
            {"join", stroke.join ? JsonValue(joinName(*stroke.join)) : JsonValue()},
            {"dashes", numbers(stroke.dashes)},
            {"antialiased", stroke.antialiased},
            {"wide_line", stroke.wideLine}};
}

JsonValue capabilitiesJson(const Capabilities& can) {
    // Started as an array, so an entry with no caps to offer shows an empty list and not null; the
    // joins below are treated the same way.
    JsonValue caps = JsonValue::array();
    for (const Cap cap : can.caps) {
        caps.push_back(capName(cap));
    }
    JsonValue joins = JsonValue::array();
    for (const Join join : can.joins) {
        joins.push_back(joinName(join));
    }
    // kAnyWidth is a marker for "no upper limit" and not a width, so it is written as null;
    // otherwise a reader would take the marker for a real number of pixels.
    return {{"all_directions", can.directions == Directions::All},
            {"narrowest_stroke", can.narrowestStroke},
            {"widest_stroke",
             can.widestStroke == kAnyWidth ? JsonValue() : JsonValue(can.widestStroke)},
            {"dashes", can.dashes},
            {"caps", caps},
            {"joins", joins},
            {"antialiased", can.antialiased},
            {"many_lines_a_call", can.manyToACall},
            {"clips", can.clips},
            {"path_in_one_call", can.pathInOneCall}};
}

// A pair in JSON, its two ends in CSV.
template <typename Row>
Fields<Row> intervalFields(const std::string& key,
                           std::function<const std::optional<Interval>&(const Row&)> interval) {
    using F = Field<Row>;
    // One interval makes three fields: the pair under the plain key for JSON, and "_low" and
    // "_high" columns for CSV, where a cell holds one number. The getter returns a reference into
    // the row, so callers spell out "-> const auto&": a lambda returning a copy would leave the
    // reference pointing at a temporary that is already gone.
    return {F::dataOnly(
                key, [interval](const Row& r) { return pairOrNull(interval(r)); }, ShownIn::Json),
            F::dataOnly(
                key + "_low",
                [interval](const Row& r) { return intervalEnd(interval(r), &Interval::low); },
                ShownIn::Csv),
            F::dataOnly(
                key + "_high",
                [interval](const Row& r) { return intervalEnd(interval(r), &Interval::high); },
                ShownIn::Csv)};
}

// The fit's figures: the table's summary shows the fixed cost and the cost a pixel.
Fields<FitSummary> fitFields(const Meter& meter) {
    using F = Field<FitSummary>;
    // Headings and keys come from the meter, so a timed, a normalised and a counted sweep each
    // name their own unit. The text lambdas below keep a reference to the meter, so the list must
    // not outlive it.
    const std::string unit = meter.label();
    const std::string fixedKey = meter.key("fixed");
    const std::string perPixelKey = meter.key("per_pixel");
    // Joined in column order, each figure followed by its interval. The two spreads use the same
    // set of fields, so they take the prefixes "fixed_" and "per_pixel_"; without them their keys
    // would collide in the one JSON object.
    return joined<FitSummary>(
        {{F::shown(
             fixedKey, "fixed " + unit + " (95%)",
             [](const FitSummary& f) { return JsonValue(f.fit.fixedNs); },
             [&meter](const FitSummary& f) {
                 // One decimal here and three for the cost a pixel below: that one is multiplied
                 // by the length, so at 800 px a difference of 0.01 a pixel is already 8 on the
                 // line.
                 return withInterval(f.fit.fixedNs, f.fixedCi95, meter, 1);
             },
             Align::Right)},
         intervalFields<FitSummary>(
             fixedKey + "_ci95", [](const FitSummary& f) -> const auto& { return f.fixedCi95; }),
         {F::shown(
             perPixelKey, unit + "/pixel (95%)",
             [](const FitSummary& f) { return JsonValue(f.fit.perPixelNs); },
             [&meter](const FitSummary& f) {
                 return withInterval(f.fit.perPixelNs, f.perPixelCi95, meter, 3);
             },
             Align::Right)},
         intervalFields<FitSummary>(
             perPixelKey + "_ci95",
             [](const FitSummary& f) -> const auto& { return f.perPixelCi95; }),
         {F::dataOnly("max_relative_residual",
                      [](const FitSummary& f) { return JsonValue(f.fit.maxRelativeResidual); })},
         onlyIn(
             through<FitSummary, SpreadComponents>(
                 spreadFields("fixed_"), [](const FitSummary& f) { return partIn(f.fixedSpread); }),
             ShownIn::Json),
         onlyIn(through<FitSummary, SpreadComponents>(
                    spreadFields("per_pixel_"),
                    [](const FitSummary& f) { return partIn(f.perPixelSpread); }),
                ShownIn::Json)});
}

// Each length's figures: the same in JSON's points and CSV's rows, JSON keeping the samples
// too, so that a reader can hold the medians to the rounds they came from.
Fields<SweepPoint> pointFields(const Meter& meter) {
    using F = Field<SweepPoint>;
    // The median and its interval go to both data forms. The medians by process are a list with no
    // fixed length, which does not fit a CSV cell, so they are kept to JSON.
    Fields<SweepPoint> fields{
        F::dataOnly(key::kLength, [](const SweepPoint& p) { return JsonValue(p.length); }),
        F::dataOnly("pixels", [](const SweepPoint& p) { return JsonValue(p.pixels); }),
        F::dataOnly("lines_per_batch",
                    [](const SweepPoint& p) { return JsonValue(p.linesPerBatch); }),
        F::dataOnly(meter.key(key::kMedian),
                    [](const SweepPoint& p) { return JsonValue(p.median); }),
        F::dataOnly(meter.key("ci95_low"),
                    [](const SweepPoint& p) { return intervalEnd(p.ci95, &Interval::low); }),
        F::dataOnly(meter.key("ci95_high"),
                    [](const SweepPoint& p) { return intervalEnd(p.ci95, &Interval::high); }),
        F::dataOnly(
            meter.key(key::kProcessMedians),
            [](const SweepPoint& p) { return numbers(p.processMedians); }, ShownIn::Json)};
    // Only a timed sweep has these: repeated counts would be the same number again, and there is
    // no speed reference or CPU time beside them. The keys are left out altogether for a counted
    // sweep, not set to null.
    if (meter.varies()) {
        fields.push_back(F::dataOnly(
            meter.key(key::kSamples), [](const SweepPoint& p) { return numbers(p.samples); },
            ShownIn::Json));
        fields.push_back(F::dataOnly(
            "reference_ns", [](const SweepPoint& p) { return numbers(p.referenceNs); },
            ShownIn::Json));
        fields.push_back(F::dataOnly(
            "client_cpu_ns", [](const SweepPoint& p) { return orNull(p.clientCpuNs); },
            ShownIn::Json));
        fields.push_back(F::dataOnly(
            "server_cpu_ns", [](const SweepPoint& p) { return orNull(p.serverCpuNs); },
            ShownIn::Json));
    }
    // The spread is a part of the point that may be absent; partIn hands it on in a form that
    // through() can find empty, and its fields are then lifted onto the point's.
    return joined<SweepPoint>(
        {fields, onlyIn(through<SweepPoint, SpreadComponents>(
                            spreadFields(), [](const SweepPoint& p) { return partIn(p.spread); }),
                        ShownIn::Json)});
}

// Of its one-pixel line, where the entry draws one; an antialiased line's pixels are no
// count of missing and extra ones.
Fields<SweepResult> accuracyFields() {
    using F = Field<SweepResult>;
    using Get = std::function<JsonValue(const Accuracy&, bool antialiased)>;
    // Adapts a getter on the accuracy to one on the whole result. A result without accuracy gives
    // null here, so the getters below may take theirs as present; they are also told whether the
    // entry is antialiased.
    const auto of = [](Get get) {
        return [get](const SweepResult& r) {
            return r.accuracy ? get(*r.accuracy, r.info.capabilities.antialiased) : JsonValue();
        };
    };
    // Takes the member to read, so that "missing" and "extra" share one rule: a number for a
    // one-bit line, null for an antialiased one.
    const auto count = [](int Accuracy::*member) {
        return [member](const Accuracy& a, bool aa) {
            return aa ? JsonValue() : JsonValue(a.*member);
        };
    };
    // Two steps through member pointers: first the part of the line, interior or ends, then the
    // figure within it. The second is "auto" because the figures need not share a type. Without a
    // judged coverage the result is null.
    const auto quality = [](CoverageError CoverageQuality::*part, auto CoverageError::*member) {
        return [part, member](const Accuracy& a, bool) {
            return a.quality ? JsonValue((*a.quality).*part.*member) : JsonValue();
        };
    };
    return {
        F::dataOnly("missing", of(count(&Accuracy::missing))),
        F::dataOnly("extra", of(count(&Accuracy::extra))),
        F::dataOnly("end_point_drawn",
                    of([](const Accuracy& a, bool) { return JsonValue(a.endPointDrawn); })),
        F::dataOnly("touched", of([](const Accuracy& a, bool) { return JsonValue(a.touched); })),
        F::dataOnly("segments", of([](const Accuracy& a, bool) { return JsonValue(a.segments); }),
                    ShownIn::Json),
        F::dataOnly("same_both_ways",
                    of([](const Accuracy& a, bool) { return orNull(a.sameBothWays); })),
        F::dataOnly("coverage_worst_deviation",
                    of(quality(&CoverageQuality::interior, &CoverageError::worstSumDeviation)),
                    ShownIn::Json),
        F::dataOnly("centre_worst_error_px",
                    of(quality(&CoverageQuality::interior, &CoverageError::worstCentreError)),
                    ShownIn::Json),
        F::dataOnly("end_coverage_worst_deviation",
                    of(quality(&CoverageQuality::ends, &CoverageError::worstSumDeviation)),
                    ShownIn::Json),
        F::dataOnly("end_centre_worst_error_px",
                    of(quality(&CoverageQuality::ends, &CoverageError::worstCentreError)),
                    ShownIn::Json),
        F::dataOnly("octants",
                    of([](const Accuracy& a, bool aa) { return JsonValue(octantsJson(a, aa)); }),
                    ShownIn::Json)};
}

// The key is named because two fields bear it: in JSON it holds the crossover as an object, in the
// CSV rows the same crossover as a sentence. They are marked for different formats, so they do not
// meet.
constexpr const char* kAgainstDigital = "against_digital";

Field<SweepResult> nameField() {
    // The data gets the bare name, as the family has a key of its own there; the text gets both in
    // one cell through nameOf. Grouping by name in the data therefore brings an entry's families
    // together.
    return Field<SweepResult>::shown(
        key::kName, "primitive", [](const SweepResult& r) { return JsonValue(r.info.name); },
        nameOf);
}

Field<SweepResult> libraryField() {
    return Field<SweepResult>::shown(
        "library_version", "library",
        [](const SweepResult& r) { return libraryVersionJson(r.info); },
        [](const SweepResult& r) {
            // The text form of the null that the data holds for an unknown version.
            return r.info.libraryVersion.empty() ? "-" : r.info.libraryVersion;
        });
}

// What is said of each entry: who it is, and in JSON every figure found for it.
Fields<SweepResult> entryFields(const SweepReport& report) {
    using F = Field<SweepResult>;
    // Both are references into the report: the fit's fields keep the meter, and the ratio to limit
    // keeps the outcome, since it has to search the other results for limit's. The list is good
    // for as long as the report is.
    const Meter& meter = report.meter;
    const SweepOutcome& outcome = report.outcome;
    return {
        nameField(),
        F::dataOnly(key::kFamily, [](const SweepResult& r) { return orNull(r.family); }),
        F::dataOnly(
            "width", [](const SweepResult& r) { return JsonValue(r.stroke.width); }, ShownIn::Csv),
        F::dataOnly("kind", [](const SweepResult& r) { return JsonValue(kindName(r.info.kind)); }),
        libraryField(),
        F::dataOnly(
            "antialiased",
            [](const SweepResult& r) { return JsonValue(r.info.capabilities.antialiased); }),
        F::dataOnly(
            "plugin", [](const SweepResult& r) { return pluginJson(r.info); }, ShownIn::Json),
        F::dataOnly(
            "gentle_only",
            [](const SweepResult& r) {
                return JsonValue(r.info.capabilities.directions == Directions::GentleLeftToRight);
            },
            ShownIn::Json),
        F::dataOnly(
            "stroke", [](const SweepResult& r) { return JsonValue(strokeJson(r.stroke)); },
            ShownIn::Json),
        F::dataOnly(
            "pitch_bytes", [](const SweepResult& r) { return orNull(r.pitchBytes); },
            ShownIn::Json),
        F::dataOnly(
            "batches", [](const SweepResult& r) { return JsonValue(r.batches.batches); },
            ShownIn::Json),
        F::dataOnly(
            "preempted_batches",
            [](const SweepResult& r) { return JsonValue(r.batches.preempted); }, ShownIn::Json),
        F::dataOnly(
            "rerun_batches", [](const SweepResult& r) { return JsonValue(r.batches.reruns); },
            ShownIn::Json),
        F::dataOnly(
            key::kPoints,
            [points = pointFields(meter)](const SweepResult& r) {
                // The point's fields are built once, when this list is made, and held by the
                // lambda, so they are not rebuilt for every entry. The points then become a list
                // of objects, one a length.
                return JsonValue(sheetOf(points, r.points).objects());
            },
            ShownIn::Json),
        F::dataOnly(
            "fit",
            [fit = fitFields(meter)](const SweepResult& r) {
                // An entry without a fit gets null for the whole object, not an object full of
                // nulls. The CSV rows do not use this field: pointRows lifts the fit's figures
                // into columns of their own.
                return r.fit ? JsonValue(objectOf(fit, *r.fit)) : JsonValue();
            },
            ShownIn::Json),
        F::dataOnly(
            "per_pixel_over_limit",
            [&outcome](const SweepResult& r) { return orNull(overLimit(outcome, r)); },
            ShownIn::Json),
        F::dataOnly(
            kAgainstDigital, [](const SweepResult& r) { return crossoverJson(r.againstDigital); },
            ShownIn::Json),
        F::dataOnly(
            "accuracy",
            [accuracy = accuracyFields()](const SweepResult& r) {
                // The getters would each give null without accuracy anyway; testing here makes the
                // whole object null, so a reader has one thing to check.
                return r.accuracy ? JsonValue(objectOf(accuracy, r)) : JsonValue();
            },
            ShownIn::Json),
        F::dataOnly(
            "stroke_pixels", [](const SweepResult& r) { return strokePixelsJson(r.strokePixels); },
            ShownIn::Json)};
}

// The crossover as words, in the table and in CSV.
std::string againstDigitalText(const SweepResult& r) {
    // Empty where there is no crossover, which leaves a blank cell in CSV; the summary table tests
    // for that case itself and prints a dash.
    return r.againstDigital ? r.againstDigital->text() : "";
}

// An entry in a ranking, with its place from 0.
struct Placed {
    std::size_t place;
    RankedEntry entry;
};

Fields<Placed> rankedFields(const std::string& family, const Meter& meter) {
    using F = Field<Placed>;
    // The formats differ because of what stands around the row. JSON's list is already in order,
    // so the rank is left out there; a CSV row already has the entry's name and its median, so the
    // name and the cost per line are left out of it. The family text is only the heading of the
    // name column.
    return joined<Placed>(
        {{F{"rank",
            "",
            [](const Placed& p) { return JsonValue(static_cast<int>(p.place + 1)); },
            {},
            true,
            ShownIn::Text | ShownIn::Csv},
          F{"primitive",
            family,
            [](const Placed& p) { return JsonValue(p.entry.primitive); },
            {},
            false,
            ShownIn::Text | ShownIn::Json},
          F{meter.perLineKey(), std::string(meter.label()) + " per line",
            [](const Placed& p) { return JsonValue(p.entry.perLine); },
            [](const Placed& p) { return significant(p.entry.perLine, 3); }, true,
            ShownIn::Text | ShownIn::Json},
          F::shown(
              "times_fastest", meter.varies() ? "x the fastest (95%)" : "x the fewest",
              [](const Placed& p) { return JsonValue(p.entry.timesFastest); },
              [](const Placed& p) { return timesFastestText(p.entry, p.place == 0); })},
         intervalFields<Placed>(
             "times_fastest_ci95",
             [](const Placed& p) -> const auto& { return p.entry.timesFastestCi95; }),
         {F::dataOnly("tied_with_previous",
                      [](const Placed& p) { return JsonValue(p.entry.tiedWithPrevious); }),
          F::dataOnly("unsettled", [](const Placed& p) { return JsonValue(p.entry.unsettled); }),
          F::dataOnly("reference_elasticity",
                      [](const Placed& p) { return orNull(p.entry.referenceElasticity); })},
         intervalFields<Placed>(
             "reference_elasticity_ci95",
             [](const Placed& p) -> const auto& { return p.entry.referenceElasticityCi95; }),
         {F::dataOnly("moves_with_speed",
                      [](const Placed& p) { return JsonValue(p.entry.movesWithSpeed); }),
          F::textOnly("", [](const Placed& p) { return marksOf(p.entry); })}});
}

std::vector<Placed> placed(const Ranking& ranking) {
    std::vector<Placed> entries;
    // The place is simply the position, so this rests on the ranking holding its entries best
    // first. It is stored with the entry because the fields see one row at a time and need it for
    // the rank and for the "1" of the fastest.
    for (std::size_t place = 0; place < ranking.entries.size(); ++place) {
        entries.push_back({place, ranking.entries[place]});
    }
    return entries;
}

Sheet rankingSheet(const Ranking& ranking, const SweepReport& report) {
    // One sheet for two uses: textParts prints it as a table and rankingJson takes its objects.
    // Each field's marks decide which of the two it shows up in.
    return sheetOf(rankedFields(familyText(ranking, report.settings.workload), report.meter),
                   placed(ranking), 2);
}

JsonValue rankingJson(const SweepReport& report) {
    JsonValue rankings = JsonValue::array();
    for (const Ranking& ranking : report.outcome.rankings) {
        JsonValue fields{{"workload", workloadName(report.settings.workload)},
                         {key::kLength, ranking.length},
                         {"entries", rankingSheet(ranking, report).objects()}};
        // Null where the workload has no families, so the key is there for every ranking and can
        // be grouped by.
        fields[key::kFamily] = orNull(ranking.family);
        rankings.push_back(fields);
    }
    return rankings;
}

// One row per entry and length, each with the entry's fit, accuracy and place in the ranking
// at that length of its family (none at a length not ranked), as a data frame wants it.
struct PointRow {
    // The row borrows the entry and the point from the report's outcome instead of copying them,
    // as an entry's samples would otherwise be copied once per length.
    const SweepResult* result;
    const SweepPoint* point;
    std::optional<Placed> ranked;
};

std::optional<Placed> placeOf(const SweepOutcome& outcome, const SweepResult& result, int length) {
    for (const Ranking& ranking : outcome.rankings) {
        // Both must match: the same length is ranked once in each family. Where there are no
        // families the two empty values are equal and only the length decides.
        if (ranking.family != result.family || ranking.length != length) {
            continue;
        }
        const auto at =
            std::ranges::find(ranking.entries, result.info.name, &RankedEntry::primitive);
        if (at == ranking.entries.end()) {
            // This was the ranking for that family and length, so looking through the others would
            // not find the entry.
            break;
        }
        // The distance from the start is the place from 0: the third entry gets 2 here and is
        // shown as rank 3.
        return Placed{static_cast<std::size_t>(at - ranking.entries.begin()), *at};
    }
    return std::nullopt;
}

Sheet pointRows(const SweepReport& report) {
    using F = Field<PointRow>;
    // Used twice below, for the entry's own fields and for its accuracy, which both read from the
    // result behind the row.
    const auto result = [](const PointRow& row) { return row.result; };
    // The column order is the order of these lists: who the entry is, the figures of this length,
    // then what holds for the whole entry, and its place in the ranking. The fit and the accuracy
    // are repeated on each of an entry's rows, so a row can be read without looking at another.
    const Fields<PointRow> fields = joined<PointRow>(
        {through<PointRow, SweepResult>(entryFields(report), result),
         through<PointRow, SweepPoint>(pointFields(report.meter),
                                       [](const PointRow& row) { return row.point; }),
         through<PointRow, FitSummary>(fitFields(report.meter),
                                       [](const PointRow& row) { return partIn(row.result->fit); }),
         {F::dataOnly(
             kAgainstDigital,
             [](const PointRow& row) { return JsonValue(againstDigitalText(*row.result)); },
             ShownIn::Csv)},
         through<PointRow, SweepResult>(accuracyFields(), result),
         through<PointRow, Placed>(rankedFields({}, report.meter),
                                   [](const PointRow& row) { return partIn(row.ranked); })});
    std::vector<PointRow> rows;
    for (const SweepResult& r : report.outcome.results) {
        for (const SweepPoint& point : r.points) {
            // One row per point: 3 entries at 10 lengths make 30 rows. The pointers stay good
            // because the report is constant here and its vectors do not move.
            rows.push_back({&r, &point, placeOf(report.outcome, r, point.length)});
        }
    }
    return sheetOf(fields, rows);
}

// The figures first and the words after, so that a narrow terminal breaks the table where
// the words begin.
Sheet summarySheet(const SweepReport& report) {
    using F = Field<SweepResult>;
    // The last argument to the fit's through() is the text for an entry without a fit, so its
    // columns show "-" like the others around them.
    const Fields<SweepResult> fields = joined<SweepResult>(
        {{nameField()},
         through<SweepResult, FitSummary>(
             fitFields(report.meter), [](const SweepResult& r) { return partIn(r.fit); }, "-"),
         {F::textOnly(
              "x limit",
              [&report](const SweepResult& r) {
                  // Worked out afresh for each row by searching the results for limit of the same
                  // family; the note's finding uses the same ratio, so table and note cannot
                  // differ.
                  return overLimitText(overLimit(report.outcome, r));
              },
              Align::Right),
          F::textOnly(
              "residual",
              [](const SweepResult& r) {
                  // The residual is kept as a part of the point's own value and shown as a
                  // percentage: 0.034 reads "3.4%".
                  return r.fit ? fixed(100 * r.fit->fit.maxRelativeResidual, 1) + "%" : "-";
              },
              Align::Right),
          libraryField(), F::textOnly("against digital", [](const SweepResult& r) {
              return r.againstDigital ? againstDigitalText(r) : "-";
          })}});
    return sheetOf(fields, report.outcome.results);
}

// Each entry once, whatever families it was measured in: the tables of its pixels.
std::vector<SweepResult> eachEntryOnce(const std::vector<SweepResult>& results) {
    std::vector<SweepResult> once;
    for (const SweepResult& r : results) {
        // The first result with a given name stands for the entry: accuracy belongs to the
        // primitive and is the same in its other families, so "cairo 1/8" and "cairo 1/4" make one
        // row. Results without accuracy are dropped, which is what lets the two tables built on
        // this list read it unchecked.
        if (r.accuracy && std::ranges::find(once, r.info.name, [](const SweepResult& o) {
                              return o.info.name;
                          }) == once.end()) {
            once.push_back(r);
        }
    }
    return once;
}

Sheet accuracySheet(const SweepReport& report) {
    using F = Field<SweepResult>;
    return sheetOf(
        Fields<SweepResult>{
            F::textOnly("primitive", [](const SweepResult& r) { return r.info.name; }),
            F::textOnly("accuracy",
                        [](const SweepResult& r) {
                            // The accuracy is there for certain, since eachEntryOnce kept only
                            // results that have it.
                            return accuracyText(*r.accuracy, r.info.capabilities.antialiased);
                        })},
        eachEntryOnce(report.outcome.results));
}

// Each entry's pixels on the survey's segments; an antialiased line's are no pixels nearest
// or not.
Sheet surveySheet(const SweepReport& report) {
    using F = Field<SweepResult>;
    // Folds the octants into one set of counts for the row. It reads the accuracy unchecked, so it
    // is only for rows that come from eachEntryOnce.
    const auto total = [](const SweepResult& r) { return allOctants(r.accuracy->octants); };
    // Wraps a column that counts pixels as set or not set: an antialiased entry gets a dash, and
    // the text function is called only for the others. It is handed the totals, so the columns
    // need not add them up themselves.
    const auto ofOneBit =
        [total](std::function<std::string(const SweepResult&, const OctantPixels&)> text) {
            return [total, text](const SweepResult& r) {
                return r.info.capabilities.antialiased ? std::string("-") : text(r, total(r));
            };
        };
    const Fields<SweepResult> fields{
        F::textOnly("primitive", [](const SweepResult& r) { return r.info.name; }),
        F::textOnly(
            "segments", [total](const SweepResult& r) { return std::to_string(total(r).segments); },
            Align::Right),
        F::textOnly("not nearest px", ofOneBit([](const SweepResult&, const OctantPixels& t) {
                        return std::to_string(t.wrongPixels);
                    }),
                    Align::Right),
        F::textOnly("where",
                    [total](const SweepResult& r) {
                        // The column answers a different question for each kind: in which octants
                        // a one-bit entry strays from the nearest pixels, or how even an
                        // antialiased entry's coverage is. The dash is for an antialiased entry
                        // whose coverage was not judged.
                        if (!r.info.capabilities.antialiased) {
                            return octantsOff(*r.accuracy);
                        }
                        const OctantPixels t = total(r);
                        return t.quality ? qualityText(*t.quality) : std::string("-");
                    }),
        F::textOnly("at ties", ofOneBit([](const SweepResult&, const OctantPixels& t) {
                        return tiesText(t);
                    })),
        F::textOnly("near ties", ofOneBit([](const SweepResult&, const OctantPixels& t) {
                        return std::to_string(t.nearTiesOtherWay);
                    }),
                    Align::Right),
        F::textOnly("end points", ofOneBit([](const SweepResult&, const OctantPixels& t) {
                        return endsText(t);
                    })),
        F::textOnly("both ways", [total](const SweepResult& r) {
            // Not wrapped in ofOneBit: two drawings of a segment can be compared whatever the
            // pixels' values, so antialiased entries are answered here too. Only the entries
            // limited to one direction get a dash.
            return bothWaysText(total(r),
                                r.info.capabilities.directions == Directions::GentleLeftToRight);
        })};
    return sheetOf(fields, eachEntryOnce(report.outcome.results));
}

// Each wide or dashed entry's pixels against the ideal stroke, a row a family.
Sheet strokeSheet(const SweepReport& report) {
    using F = Field<StrokePixels>;
    // The same three counts are shown for either kind of stroke and only the headings change: a
    // dashed line is judged by steps on its dashes and in its gaps, a wide one by pixels.
    const bool dashed = workloadSpec(report.settings.workload).stroke == StrokeKind::Dashed;
    const auto count = [](int StrokePixels::*member) {
        return [member](const StrokePixels& p) { return std::to_string(p.*member); };
    };
    const Fields<StrokePixels> pixels{
        F::textOnly("segments", count(&StrokePixels::segments), Align::Right),
        F::textOnly(dashed ? "steps on a dash" : "ideal px", count(&StrokePixels::ideal),
                    Align::Right),
        F::textOnly(dashed ? "dash steps empty" : "missing px", count(&StrokePixels::missing),
                    Align::Right),
        F::textOnly(dashed ? "gap steps drawn" : "extra px", count(&StrokePixels::extra),
                    Align::Right)};
    std::vector<SweepResult> stroked;
    // An entry without stroke pixels is left out, not shown with dashes. For a workload of plain
    // lines this may leave no rows at all, and textParts then omits the table.
    std::ranges::copy_if(report.outcome.results, std::back_inserter(stroked),
                         [](const SweepResult& r) { return r.strokePixels.has_value(); });
    // The name carries the family here, because an entry is judged anew for each width or slope
    // and has a row for each.
    return sheetOf(joined<SweepResult>(
                       {{Field<SweepResult>::textOnly("primitive", nameOf)},
                        through<SweepResult, StrokePixels>(
                            pixels, [](const SweepResult& r) { return partIn(r.strokePixels); })}),
                   stroked);
}

Sheet mediansSheet(const SweepReport& report) {
    using F = Field<SweepResult>;
    Fields<SweepResult> fields{
        F::textOnly(std::string(report.meter.label()) + " per line", nameOf)};
    for (std::size_t i = 0; i < report.settings.lengths.size(); ++i) {
        // The index is captured by value, since the lambda runs after the loop has moved on; the
        // meter is captured by reference and belongs to the report.
        fields.push_back(F::textOnly(
            std::to_string(report.settings.lengths[i]),
            [i, &meter = report.meter](const SweepResult& r) {
                // Columns and points are matched by position, which holds because the points
                // follow the order of the settings' lengths. A result with fewer points gets
                // dashes in the columns past its last.
                if (i >= r.points.size()) {
                    return std::string("-");
                }
                const double median = r.points[i].median;
                // One decimal below 100 and none from there on: 42.37 keeps a decimal and 250.4
                // does not, so small costs stay distinct and the wide columns stay narrow.
                return meter.figure(median, median < 100 ? 1 : 0);
            },
            Align::Right));
    }
    return sheetOf(fields, report.outcome.results);
}

std::string rankingsIntro(const SweepReport& report) {
    // Explains the marks the rankings may carry. For counts only "tied" is explained, and it means
    // equality there, since a count has no interval to overlap with another's or to span too much.
    return report.meter.varies() ? "Fastest first; tied: its interval overlaps the one above it; "
                                   "unsettled: its interval spans more than " +
                                       fixed(kUnsettledSpan, 0) +
                                       " times; speed: its ratio moves with the machine's speed "
                                       "(the speed reference) beyond its interval.\n\n"
                                 : "Fewest first; tied: the same count as the one above it.\n\n";
}

// The text formats' parts: the rankings, the entries' figures and pixels, and what they rest
// on.
std::vector<Part> textParts(const SweepReport& report) {
    // The order is the reader's: the machine and the meaning of the marks, the rankings, the
    // figures behind them, the pixels, and last the long notes that the tables rest on.
    std::vector<Part> parts{words(contextLine(report.context) + "\n\n"),
                            words(rankingsIntro(report))};
    for (const Ranking& ranking : report.outcome.rankings) {
        parts.push_back(table(rankingSheet(ranking, report)));
    }
    parts.push_back(table(summarySheet(report)));
    // The sheet is made within the condition so that it can be tested for rows and then moved on
    // without building it twice.
    if (Sheet stroke = strokeSheet(report); !stroke.rows.empty()) {
        parts.push_back(table(std::move(stroke)));
    }
    parts.push_back(table(accuracySheet(report)));
    parts.push_back(table(surveySheet(report)));
    parts.push_back(table(mediansSheet(report)));
    parts.push_back(words(note(report)));
    return parts;
}

JsonValue sweepJson(const SweepReport& report) {
    const SweepSettings& settings = report.settings;
    // The names as they were asked for, so an empty list means that none were named and the sweep
    // took what the build has; the entries measured are found under the sweep's own key.
    JsonValue names = JsonValue::array();
    for (const std::string& name : settings.primitives) {
        names.push_back(JsonValue(name));
    }
    JsonValue leftOut = JsonValue::array();
    for (const std::string& entry : report.outcome.leftOut) {
        leftOut.push_back(JsonValue(entry));
    }
    const std::optional<SpeedReference>& reference = report.outcome.reference;
    // Settings that do not apply are null and not left out: the widths where width is no axis, the
    // time limit, the pitch and the geometry file where none was given. The seed is unsigned with
    // 32 bits and is widened to 64, so one above 2147483647 stays positive.
    JsonValue fields{
        {key::kContext, contextJson(report.context)},
        {key::kSettings,
         JsonValue{{"lengths", numbers(settings.lengths)},
                   {"rounds", settings.rounds},
                   {"warmup", settings.warmup},
                   {"processes", settings.processes},
                   {"primitives", names},
                   {key::kWorkload, workloadName(settings.workload)},
                   {"widths", familyAxisOf(settings) == FamilyAxis::Width
                                  ? numbers(familyWidths(settings))
                                  : JsonValue()},
                   {"rank_at", numbers(settings.rankAt)},
                   {key::kSeed, static_cast<std::int64_t>(settings.seed)},
                   {"pitch_bytes", orNull(settings.pitch.asked)},
                   {"time_limit_s", orNull(settings.timeLimitS)},
                   {"geometry_file",
                    settings.givenFrom.empty() ? JsonValue() : JsonValue(settings.givenFrom)},
                   {key::kNormalise, report.meter.normalised()},
                   {"bootstrap_resamples", static_cast<int>(kBootstrapResamples)}}},
        {key::kCounter, counterName(report.meter.counter())},
        {"speed_reference", reference ? JsonValue{{"median_ns", reference->medianNs},
                                                  {"min_ns", reference->minNs},
                                                  {"max_ns", reference->maxNs},
                                                  {"drift_pct", reference->driftPct}}
                                      : JsonValue()},
        {key::kRoundsByProcess, numbers(report.outcome.roundsByProcess)},
        {"left_out", leftOut},
        {"ranking", rankingJson(report)},
        {key::kSweep, sheetOf(entryFields(report), report.outcome.results).objects()}};
    // Added to the finished object, so the sweep's totals of batches stand at the top level,
    // beside the tallies that each entry carries.
    insertBatches(fields, report.outcome.batches);
    return fields;
}

Fields<PrimitiveEntry> listFields() {
    using F = Field<PrimitiveEntry>;
    // The style is looked up by name each time it is needed, so the hex colour, the marker and the
    // combined "chart" column come from one source.
    const auto style = [](const PrimitiveEntry& e) { return entryStyle(e.info.name); };
    // For the two fields at the end, which put into one string what JSON has in pieces: "chart"
    // joins the colour and the marker, and "draws" tells the capabilities in words.
    const ShownIn textAndCsv = ShownIn::Text | ShownIn::Csv;
    return {
        F::shown("name", "name", [](const PrimitiveEntry& e) { return JsonValue(e.info.name); }),
        F::shown("kind", "kind",
                 [](const PrimitiveEntry& e) { return JsonValue(kindName(e.info.kind)); }),
        F::shown(
            "library_version", "library",
            [](const PrimitiveEntry& e) { return libraryVersionJson(e.info); },
            [](const PrimitiveEntry& e) {
                return e.info.libraryVersion.empty() ? "-" : e.info.libraryVersion;
            }),
        F::dataOnly(
            "plugin", [](const PrimitiveEntry& e) { return pluginJson(e.info); }, ShownIn::Json),
        F::dataOnly(
            "module", [](const PrimitiveEntry& e) { return moduleJson(e.info); }, ShownIn::Json),
        F::shown(
            "antialiased", "antialiased",
            [](const PrimitiveEntry& e) { return JsonValue(e.info.capabilities.antialiased); },
            [](const PrimitiveEntry& e) { return e.info.capabilities.antialiased ? "yes" : "no"; }),
        F::dataOnly(
            "capabilities",
            [](const PrimitiveEntry& e) {
                return JsonValue(capabilitiesJson(e.info.capabilities));
            },
            ShownIn::Json),
        F::dataOnly(
            "chart_colour", [style](const PrimitiveEntry& e) { return JsonValue(style(e).hex()); },
            ShownIn::Json),
        F::dataOnly(
            "chart_marker", [style](const PrimitiveEntry& e) { return JsonValue(style(e).marker); },
            ShownIn::Json),
        F{"chart",
          "chart",
          [style](const PrimitiveEntry& e) {
              return JsonValue(style(e).hex() + " " + style(e).marker);
          },
          {},
          false,
          textAndCsv},
        F{"draws",
          "draws",
          [](const PrimitiveEntry& e) { return JsonValue(e.info.capabilities.text()); },
          {},
          false,
          textAndCsv}};
}

// Each module, and the entries it gave or why it gave none.
Sheet modulesSheet(const AvailablePrimitives& available) {
    using F = Field<ModuleStatus>;
    const Fields<ModuleStatus> fields{
        F::textOnly("module", [](const ModuleStatus& m) { return m.name; }),
        F::textOnly("entries", [&available](const ModuleStatus& m) {
            // A failed module gives its reason in place of its entries. The reason passes through
            // printable() first, as it may quote text from outside the program that should not
            // reach a terminal raw.
            if (m.failure) {
                return "not loaded: " + printable(*m.failure);
            }
            std::string entries;
            // Modules do not hold their entries, so these are found by the module name each entry
            // carries. A module that loaded but gave no entry leaves an empty cell, which is
            // different from "not loaded".
            for (const PrimitiveEntry& entry : available.entries) {
                if (entry.info.module == m.name) {
                    entries += (entries.empty() ? "" : ", ") + entry.info.name;
                }
            }
            return entries;
        })};
    return sheetOf(fields, available.modules);
}

}  // namespace

namespace {

// Each point of each entry below limit's at the same family and length, beyond both intervals:
// "runs at 50 px".
std::vector<std::string> pointsBelowTheFloor(const SweepOutcome& outcome) {
    std::vector<std::string> below;
    for (const SweepResult& r : outcome.results) {
        // The search is the same as for the ratio of the fits, but it looks at single points. A
        // point can be under limit's own even where the two fits are not, and the other way round.
        const auto limit = std::ranges::find_if(outcome.results, [&r](const SweepResult& l) {
            return l.info.name == "limit" && l.family == r.family;
        });
        // Limit is not compared with itself. Comparing addresses works because the loop and the
        // search both walk the same vector by reference.
        if (limit == outcome.results.end() || &*limit == &r) {
            continue;
        }
        for (const SweepPoint& point : r.points) {
            // Matched by length and not by position, so the two entries need not have the same
            // points; a length that limit lacks is passed over.
            const auto floor = std::ranges::find(limit->points, point.length, &SweepPoint::length);
            if (floor == limit->points.end()) {
                continue;
            }
            // With intervals on both sides they must not touch: 40-44 is below 45-48, but 40-46 is
            // not, as the difference could be noise. Where either lacks one, as with counts, the
            // medians are compared directly.
            const bool beyond = point.ci95 && floor->ci95 ? point.ci95->high < floor->ci95->low
                                                          : point.median < floor->median;
            if (beyond) {
                below.push_back(nameOf(r) + " at " + std::to_string(point.length) + " px");
            }
        }
    }
    return below;
}

// The floor's own fits that miss a point by far: "limit 8 by 94%".
std::vector<std::string> poorFloorFits(const SweepOutcome& outcome) {
    std::vector<std::string> poor;
    for (const SweepResult& r : outcome.results) {
        // The residual is that of the worst point, as a part of its own value: 0.94 is printed as
        // "94%". Only limit is looked at, because the other entries are measured against its fit.
        if (r.info.name == "limit" && r.fit && r.fit->fit.maxRelativeResidual > kPoorFitResidual) {
            poor.push_back(nameOf(r) + " by " + fixed(100 * r.fit->fit.maxRelativeResidual, 0) +
                           "%");
        }
    }
    return poor;
}

}  // namespace

std::optional<std::string> floorFinding(const SweepOutcome& outcome) {
    // Three separate checks, each adding at most one clause: fits under limit's, single points
    // under limit's, and limit's own fit being poor. The first and last concern the cost a pixel,
    // the middle one does not depend on a fit.
    std::vector<std::string> findings;
    std::vector<std::string> below;
    for (const SweepResult& r : outcome.results) {
        // The ratio is declared in the condition and read only once belowFloor has returned true,
        // which it does not do for an empty one.
        if (const std::optional<double> over = overLimit(outcome, r); belowFloor(over)) {
            below.push_back(nameOf(r) + " at " + fixed(*over, 2));
        }
    }
    if (!below.empty()) {
        findings.push_back(joinedWith(below, ", ") +
                           " of limit's cost a pixel: limit's stores are not the cheapest way "
                           "to write these runs, so it is no floor here");
    }
    if (const std::vector<std::string> points = pointsBelowTheFloor(outcome); !points.empty()) {
        findings.push_back("below limit's own point, beyond both intervals: " +
                           joinedWith(points, ", "));
    }
    // This one qualifies the first: where limit's line misses its points by far, a ratio to its
    // slope means little, and the comparison of single points is the one to go by.
    if (const std::vector<std::string> poor = poorFloorFits(outcome); !poor.empty()) {
        findings.push_back(
            "the floor's fit misses a point by more than " + fixed(100 * kPoorFitResidual, 0) +
            "%, so its cost a pixel is no floor and its points are: " + joinedWith(poor, ", "));
    }
    // Nothing found is told by an empty optional, so that the note leaves out the line altogether.
    if (findings.empty()) {
        return std::nullopt;
    }
    return joinedWith(findings, "; ");
}

std::optional<std::string> driftWarning(const std::optional<SpeedReference>& reference) {
    // No warning without a reference, as in a counted sweep, nor at a drift of exactly
    // kDriftWarningPct: the test is "above", so 10.0 is silent and 10.1 warns.
    if (!reference || !reference->drifted()) {
        return std::nullopt;
    }
    // Returned without a closing stop, so that a caller can set it in a sentence of its own, as
    // note() does.
    return "the machine's speed drifted " + fixed(reference->driftPct, 1) +
           "% during the sweep (the speed reference's round medians ran from " +
           fixed(reference->minNs, 0) + " to " + fixed(reference->maxNs, 0) +
           " ns): compare its figures with care, or use --normalise";
}

Document sweepDocument(const SweepReport& report) {
    // The three forms are built independently from the one report: the text parts, the flat rows
    // for CSV, and the nested JSON. A new figure added to a shared field list reaches the forms it
    // is marked for without a change here.
    return {kSweepDocument, "Zembrat line lab", textParts(report), pointRows(report),
            sweepJson(report)};
}

Document primitiveListDocument(const AvailablePrimitives& available) {
    // The same sheet serves as the text table, the CSV rows and JSON's "primitives", with the
    // fields' marks choosing what each shows.
    const Sheet list = sheetOf(listFields(), available.entries);
    std::vector<Part> parts{table(list)};
    // The test also guards front() below, which needs at least one module. The folder is taken
    // from the first module's path, and a build without modules gets no heading and no empty
    // table.
    if (!available.modules.empty()) {
        // The libraries' modules, from the one folder they are looked for in.
        parts.push_back(words("The libraries' modules, from " +
                              printable(available.modules.front().file.parent_path().string()) +
                              ":\n"));
        parts.push_back(table(modulesSheet(available)));
    }
    // JSON has the modules even when there are none, as an empty list, so a reader can count on
    // the key.
    return {kPrimitiveListDocument,
            {},
            parts,
            list,
            {{"primitives", list.objects()}, {"modules", modulesJson(available.modules)}}};
}

}  // namespace zembrat
