/*
 * Runs the history subcommand: opens the database of kept runs, then adds saved reports to it or
 * answers a question about it. Each answer is built as a Document by one of three builders, from a
 * list of typed fields laid over the rows, and leaves through Outputs, which settles the format
 * and the destination. The page's document is put together from the other two builders' data, so
 * both feed the list, the steps and the page alike.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/session.h"
#include "document/render.h"
#include "history/history.h"

namespace zembrat {

namespace {

// --db wins where it was given; the default path is asked for only without it.
std::filesystem::path databaseOf(const HistoryOptions& options) {
    return options.databasePath ? std::filesystem::path(*options.databasePath)
                                : defaultHistoryPath();
}

Document listDocument(const std::vector<HistoryRunLine>& lines) {
    using F = Field<HistoryRunLine>;
    // Each field gives a key for the data, a heading for the table and how to get the value, so
    // the same list makes both the table and the "runs" objects, and the two cannot drift apart.
    const Fields<HistoryRunLine> fields{
        F::shown("id", "run", [](const HistoryRunLine& l) { return JsonValue(l.id); }),
        F::shown("date", "date", [](const HistoryRunLine& l) { return JsonValue(l.date); }),
        F::shown("label", "label", [](const HistoryRunLine& l) { return JsonValue(l.label); }),
        F::shown("kind", "what", [](const HistoryRunLine& l) { return JsonValue(l.kind); }),
        F::shown("rows", "rows", [](const HistoryRunLine& l) { return JsonValue(l.rows); }),
        F::shown("machine", "machine",
                 [](const HistoryRunLine& l) { return JsonValue(l.machine); })};
    const Sheet sheet = sheetOf(fields, lines);
    return {
        kHistoryDocument, "Zembrat history", {table(sheet)}, sheet, {{"runs", sheet.objects()}}};
}

Document stepsDocument(const std::vector<HistoryStep>& steps) {
    using F = Field<HistoryStep>;
    // Fields with a second function show the table something other than the data: the data keeps
    // the plain number or truth value, the table gets the rounded or worded form.
    const Fields<HistoryStep> fields{
        F::shown("row", "entry", [](const HistoryStep& s) { return JsonValue(s.row); }),
        F::shown("column", "at", [](const HistoryStep& s) { return JsonValue(s.column); }),
        F::shown("from", "from", [](const HistoryStep& s) { return JsonValue(s.from); }),
        F::shown("to", "to", [](const HistoryStep& s) { return JsonValue(s.to); }),
        F::shown(
            "change_pct", "change", [](const HistoryStep& s) { return JsonValue(s.changePct); },
            [](const HistoryStep& s) {
                // A fall brings its own minus sign, so only a rise needs one put in front; no
                // change gets neither.
                return (s.changePct > 0 ? "+" : "") + fixed(s.changePct, 1) + "%";
            },
            Align::Right),
        F::shown(
            "p_holm", "p (Holm)", [](const HistoryStep& s) { return orNull(s.pValue); },
            [](const HistoryStep& s) { return s.pValue ? fixed(*s.pValue, 4) : "-"; },
            Align::Right),
        F::shown(
            "worse", "", [](const HistoryStep& s) { return JsonValue(s.worse); },
            [](const HistoryStep& s) { return std::string(s.worse ? "worse" : "better"); })};
    // The sheet is made even where there are no steps: the words then stand in for the table,
    // while the data still carries "steps", with nothing in it.
    const Sheet sheet = sheetOf(fields, steps);
    return {
        kHistoryDocument,
        "Zembrat history: where a figure stepped",
        {steps.empty() ? words("No figure stepped between one run and the next.\n") : table(sheet),
         words("\nWithin each series (one machine, one kind of document, counter, unit and "
               "workload), in the order the runs were made: counts that moved past 0.1% (estimated "
               "cycles past 1%); "
               "times the processes' Welch test calls different, p below 0.01 by Holm's "
               "method over every pair tested.\n")},
        sheet,
        {{"steps", sheet.objects()}}};
}

Document figuresDocument(const History& history) {
    using F = Field<HistoryFigure>;
    // All of these are data only and the document below has no blocks of text: the figures are
    // there for the page to draw, not to be read as a table.
    const Fields<HistoryFigure> fields{
        F::dataOnly("series", [](const HistoryFigure& f) { return JsonValue(f.series); }),
        F::dataOnly("row", [](const HistoryFigure& f) { return JsonValue(f.row); }),
        F::dataOnly("column", [](const HistoryFigure& f) { return JsonValue(f.column); }),
        F::dataOnly("run", [](const HistoryFigure& f) { return JsonValue(f.run); }),
        F::dataOnly("run_name", [](const HistoryFigure& f) { return JsonValue(f.runName); }),
        F::dataOnly("value", [](const HistoryFigure& f) { return JsonValue(f.value); })};
    const Sheet figures = sheetOf(fields, history.figures());
    // The other two documents are built whole, but only their "runs" and "steps" are taken. The
    // keys must stay as listDocument and stepsDocument write them.
    const Document runs = listDocument(history.list());
    const Document steps = stepsDocument(history.regressions());
    return {kHistoryDocument,
            "Zembrat history",
            {},
            figures,
            {{"runs", runs.fields["runs"]},
             {"steps", steps.fields["steps"]},
             {"figures", figures.objects()}}};
}

}  // namespace

int historyCommand(const HistoryOptions& options, std::ostream& out) {
    // The html action has no --format of its own, so its format is set here. The outputs are made
    // before any document is read or the database is opened.
    Outputs outputs(options.action == HistoryAction::Html ? Format::Html : options.format,
                    options.outputPath, {});
    // Every document read before the database is touched: one that is none leaves it as it was.
    std::vector<HistoryRun> runs;
    // This list is filled only for the add action, the one that takes documents; for the others
    // the loop does nothing.
    for (const std::string& path : options.documents) {
        runs.push_back({{}, path, parseSavedReport(readInput(path, std::cin), inputName(path))});
    }
    History history(databaseOf(options));
    const TextWidth width = tableWidth(false, options.outputPath);
    // Each action returns from its own case; add changes the database and writes no answer.
    switch (options.action) {
        case HistoryAction::Add:
            history.add(runs);
            return 0;
        case HistoryAction::List:
            outputs.deliver(listDocument(history.list()), width, out);
            return 0;
        case HistoryAction::Regressions:
            outputs.deliver(stepsDocument(history.regressions()), width, out);
            return 0;
        case HistoryAction::Html:
            outputs.deliver(figuresDocument(history), width, out);
            return 0;
    }
    return 0;
}

}  // namespace zembrat
