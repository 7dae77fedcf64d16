#include "report/count_output.h"

#include <QJsonArray>

#include "document/keys.h"
#include "document/text_table.h"
#include "measure/json.h"

namespace zembrat {

namespace {

Fields<CountResult> countFields() {
    using F = Field<CountResult>;
    return {
        F::shown(key::kMethod, "method",
                 [](const CountResult& c) { return QJsonValue(methodName(c.method)); }),
        F::shown(key::kMode, "mode",
                 [](const CountResult& c) { return QJsonValue(modeName(c.shortLines)); }),
        F::dataOnly(key::kRepetitions,
                    [](const CountResult& c) { return QJsonValue(c.repetitions); }),
        F::dataOnly("pixels_per_repetition",
                    [](const CountResult& c) { return QJsonValue(c.pixelsPerRepetition); }),
        F::shown(
            "instructions_per_run", "instructions/run",
            [](const CountResult& c) { return QJsonValue(c.instructionsPerRun); },
            [](const CountResult& c) { return fixed(c.instructionsPerRun, 0); }, Align::Right),
        F::shown(
            key::kInstructionsPerLine, "instructions/line",
            [](const CountResult& c) { return QJsonValue(c.instructionsPerLine); },
            [](const CountResult& c) { return fixed(c.instructionsPerLine, 1); }, Align::Right),
        F::shown(
            "instructions_per_pixel", "instructions/pixel",
            [](const CountResult& c) { return QJsonValue(c.instructionsPerPixel); },
            [](const CountResult& c) { return fixed(c.instructionsPerPixel, 2); }, Align::Right)};
}

constexpr const char* kNote =
    "Instructions counted by Valgrind's callgrind around each run alone, one run each: the same "
    "from run to run of this build. They ignore caches and memory, and x87 arithmetic runs at "
    "64-bit precision under Valgrind.\n";

}  // namespace

Document countReportDocument(const RunReport& report) {
    const Sheet counts = sheetOf(countFields(), report.counts, 2);
    QJsonArray methods;
    for (const Method method : report.settings.methods) {
        methods.append(methodName(method));
    }
    QJsonArray modes;
    for (const bool shortLines : report.settings.modes) {
        modes.append(modeName(shortLines));
    }
    return {kRunReportDocument,
            "Zembrat line benchmarks, counted",
            {words(contextLine(report.context) + "\n\n"), table(counts), words(kNote)},
            counts,
            {{key::kCounter, counterName(Counter::Instructions)},
             {key::kContext, contextJson(report.context)},
             {key::kSettings, QJsonObject{{"methods", methods}, {"modes", modes}}},
             {key::kResults, counts.objects()}}};
}

}  // namespace zembrat
