#include "report/count_output.h"

#include <QJsonArray>

#include "measure/text_table.h"
#include "report/report_json.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

TextTable countTable(const RunReport& report) {
    TextTable table{{{"method", false},
                     {"mode", false},
                     {"instructions/run", true},
                     {"instructions/line", true},
                     {"instructions/pixel", true}},
                    {}};
    for (const CountResult& c : report.counts) {
        table.rows.push_back({methodName(c.method), modeName(c.shortLines),
                              fixed(c.instructionsPerRun, 0), fixed(c.instructionsPerLine, 1),
                              fixed(c.instructionsPerPixel, 2)});
    }
    return table;
}

constexpr const char* kNote =
    "Instructions counted by Valgrind's callgrind around each run alone, one run each: the same "
    "from run to run of this build. They ignore caches and memory, and x87 arithmetic runs at "
    "64-bit precision under Valgrind.\n";

std::string csv(const RunReport& report) {
    TextTable table;
    for (const char* name :
         {"method", "mode", "repetitions", "pixels_per_repetition", "instructions_per_run",
          "instructions_per_line", "instructions_per_pixel"}) {
        table.columns.push_back({name, false});
    }
    for (const CountResult& c : report.counts) {
        table.rows.push_back({methodName(c.method), modeName(c.shortLines),
                              std::to_string(c.repetitions), std::to_string(c.pixelsPerRepetition),
                              shortest(c.instructionsPerRun), shortest(c.instructionsPerLine),
                              shortest(c.instructionsPerPixel)});
    }
    return table.csv();
}

}  // namespace

QJsonObject countReportJson(const RunReport& report) {
    QJsonArray results;
    for (const CountResult& c : report.counts) {
        results.append(QJsonObject{{"method", methodName(c.method)},
                                   {"mode", modeName(c.shortLines)},
                                   {"repetitions", c.repetitions},
                                   {"pixels_per_repetition", c.pixelsPerRepetition},
                                   {"instructions_per_run", c.instructionsPerRun},
                                   {"instructions_per_line", c.instructionsPerLine},
                                   {"instructions_per_pixel", c.instructionsPerPixel}});
    }
    QJsonArray methods;
    for (const Method method : report.settings.methods) {
        methods.append(methodName(method));
    }
    QJsonArray modes;
    for (const bool shortLines : report.settings.modes) {
        modes.append(modeName(shortLines));
    }
    return document(kRunReportDocument,
                    {{"counter", counterName(Counter::Instructions)},
                     {"context", contextJson(report.context)},
                     {"settings", QJsonObject{{"methods", methods}, {"modes", modes}}},
                     {"results", results}});
}

std::string formatCountReport(const RunReport& report, Format format, TextWidth width) {
    switch (format) {
        case Format::Table:
            return wrapped("Zembrat line benchmarks, counted\n" + contextLine(report.context) +
                               "\n\n" + countTable(report).fitted(width, 2) + '\n' + kNote,
                           width);
        case Format::Json:
            return jsonText(countReportJson(report));
        case Format::Csv:
            return csv(report);
        case Format::Markdown:
            return "## Zembrat line benchmarks, counted\n\n" + contextLine(report.context) +
                   "\n\n" + countTable(report).markdown() + '\n' + kNote;
    }
    unreachable();
}

}  // namespace zembrat
