/*
 * Turns a run report of counts into a document that holds a table to read and an object of data.
 * countFields lists the columns, the sheet built from them and the counts serves both the table
 * and the results in the data, and noteOf words the text under the table. The report's meter
 * supplies the unit for keys and headings, and its counter chooses the note.
 */
#include "report/count_output.h"

#include "document/keys.h"
#include "document/text_table.h"
#include "measure/json.h"

namespace zembrat {

namespace {

// Each shown figure is given twice: the unrounded number as a JsonValue, and a text of 0, 1 or 2
// decimals for the reader, so 1234.56 per line reads 1234.6.
Fields<CountResult> countFields(const Meter& meter) {
    using F = Field<CountResult>;
    // The label becomes part of the data's keys as well as the headings, so changing it renames
    // what readers of the data look up. The per-line key is the meter's own.
    const std::string unit = meter.label();
    return {F::shown(key::kMethod, "method",
                     [](const CountResult& c) { return JsonValue(methodName(c.method)); }),
            F::shown(key::kMode, "mode",
                     [](const CountResult& c) { return JsonValue(modeName(c.shortLines)); }),
            F::dataOnly(key::kRepetitions,
                        [](const CountResult& c) { return JsonValue(c.repetitions); }),
            F::dataOnly("pixels_per_repetition",
                        [](const CountResult& c) { return JsonValue(c.pixelsPerRepetition); }),
            F::shown(
                unit + "_per_run", unit + "/run",
                [](const CountResult& c) { return JsonValue(c.perRun); },
                [](const CountResult& c) { return fixed(c.perRun, 0); }, Align::Right),
            F::shown(
                meter.perLineKey(), unit + "/line",
                [](const CountResult& c) { return JsonValue(c.perLine); },
                [](const CountResult& c) { return fixed(c.perLine, 1); }, Align::Right),
            F::shown(
                unit + "_per_pixel", unit + "/pixel",
                [](const CountResult& c) { return JsonValue(c.perPixel); },
                [](const CountResult& c) { return fixed(c.perPixel, 2); }, Align::Right)};
}

// Every counter but EstimatedCycles gets the wording for instructions, so a new Counter value
// needs its own case in both choices.
std::string noteOf(Counter counter) {
    // By this formula 100 L1 hits, 10 last-level hits and 2 memory accesses make 100 + 50 + 70 =
    // 220 cycles.
    const std::string what =
        counter == Counter::EstimatedCycles
            ? "Cycles estimated from Valgrind's callgrind and its simulated cache (L1 hits + 5 x "
              "last-level hits + 35 x memory accesses)"
            : "Instructions counted by Valgrind's callgrind";
    const std::string blind = counter == Counter::EstimatedCycles
                                  ? "They are an estimate, not this machine's cycles"
                                  : "They ignore caches and memory";
    return what + " around each run alone, one run each: the same from run to run of this build. " +
           blind + ", and x87 arithmetic runs at 64-bit precision under Valgrind.\n";
}

}  // namespace

Document countReportDocument(const RunReport& report) {
    const Sheet counts = sheetOf(countFields(report.meter), report.counts, 2);
    // Methods and modes are listed from the settings, in the order asked, not gathered from the
    // counted rows.
    JsonValue methods = JsonValue::array();
    for (const Method method : report.settings.methods) {
        methods.push_back(methodName(method));
    }
    JsonValue modes = JsonValue::array();
    for (const bool shortLines : report.settings.modes) {
        modes.push_back(modeName(shortLines));
    }
    return {kRunReportDocument,
            "Zembrat line benchmarks, counted",
            {words(contextLine(report.context) + "\n\n"), table(counts),
             words(noteOf(report.meter.counter()))},
            counts,
            {{key::kCounter, counterName(report.meter.counter())},
             {key::kContext, contextJson(report.context)},
             {key::kSettings, JsonValue{{"methods", methods}, {"modes", modes}}},
             {key::kResults, counts.objects()}}};
}

}  // namespace zembrat
