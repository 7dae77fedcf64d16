/*
 * Keeps saved reports in an SQLite database and finds the figures that moved between neighbouring
 * runs. The constructor opens or creates the database and checks its schema before any other
 * method can use it; add then writes each report as one row of runs and one row of figures per
 * result, in a single transaction. Runs are tied together by a series text built as they are
 * added: regressions and figures sort by it and then by date, so figures to compare come out side
 * by side. Failures to prepare, step or execute a statement become HistoryError.
 */
#include "history/history.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

#include "measure/processes.h"
#include "measure/statistics.h"
#include "report/compare.h"

namespace zembrat {

namespace {

// Has to equal the user_version that kCreate sets, so a change to the tables needs both raised.
// SQLite gives 0 for a database that never set one, which is why 0 can stand for a new file.
constexpr int kSchema = 1;

constexpr const char* kCreate =
    "CREATE TABLE runs (id INTEGER PRIMARY KEY, file TEXT NOT NULL, kind TEXT NOT NULL,"
    " series TEXT NOT NULL, counter TEXT NOT NULL, date TEXT NOT NULL, label TEXT,"
    " version TEXT NOT NULL, cpu TEXT NOT NULL, machine TEXT NOT NULL);"
    "CREATE TABLE figures (run INTEGER NOT NULL REFERENCES runs(id), row TEXT NOT NULL,"
    " col TEXT NOT NULL, family TEXT, value REAL NOT NULL, process_medians TEXT NOT NULL);"
    "PRAGMA user_version = 1;";

// One statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            throw HistoryError(sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text: the binding outlasts this call, and even a
        // reset, while the string may be a temporary, such as the one seriesOf returns in add.
        sqlite3_bind_text(statement_, index, text.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, const std::optional<std::string>& text) {
        return text ? bind(index, *text) : (sqlite3_bind_null(statement_, index), *this);
    }
    Statement& bind(int index, double value) {
        // SQLite binds a NaN as NULL, which the value column refuses, so one NaN median fails the
        // whole add.
        sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // A row to read, or none where it is done.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result != SQLITE_ROW && result != SQLITE_DONE) {
            throw HistoryError(sqlite3_errmsg(db_));
        }
        return result == SQLITE_ROW;
    }
    void run() {
        step();
        // Without the reset the statement could not take new bindings for the next row. The old
        // ones stay in place, so every parameter is bound again each time.
        sqlite3_reset(statement_);
    }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        return value == nullptr ? "" : reinterpret_cast<const char*>(value);
    }
    double number(int column) const { return sqlite3_column_double(statement_, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string what = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw HistoryError(what);
    }
}

// Runs of one series can be set side by side: one machine, one kind of document, one counter
// and unit, one workload.
std::string seriesOf(const SavedReport& report) {
    // Stored and compared as one text: changing a part, the order or the separator would start new
    // series and cut them off from the runs already kept.
    return std::string(report.kind == SavedKind::Sweep ? "sweep" : "run") + '|' +
           counterName(report.counter) + '|' + report.unit + '|' + report.workload + '|' +
           report.context.cpu + '|' + report.context.machine;
}

// The series as people read it: its parts that say something, between dots.
std::string seriesName(const std::string& series) {
    std::string name;
    std::istringstream parts(series);
    for (std::string part; std::getline(parts, part, '|');) {
        if (!part.empty()) {
            name += (name.empty() ? "" : " · ") + part;
        }
    }
    return name;
}

std::string numbersText(const std::vector<double>& values) {
    std::ostringstream text;
    // Seventeen significant digits bring a double back exactly, so regressions tests the same
    // medians that were added.
    text.precision(17);
    for (const double value : values) {
        text << value << ' ';
    }
    return text.str();
}

std::vector<double> numbersIn(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> values;
    for (double value = 0; in >> value;) {
        values.push_back(value);
    }
    return values;
}

}  // namespace

struct History::Database {
    sqlite3* handle = nullptr;
};

std::filesystem::path defaultHistoryPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_DATA_HOME is passed over. Without HOME as well, the history goes
    // under the current directory.
    const std::filesystem::path base = data != nullptr && *data == '/' ? std::filesystem::path(data)
                                       : home != nullptr
                                           ? std::filesystem::path(home) / ".local/share"
                                           : std::filesystem::path(".");
    return base / "zembrat" / "history.sqlite";
}

History::History(const std::filesystem::path& path) : db_(new Database) {
    const bool fresh = !std::filesystem::exists(path);
    if (fresh) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
    }
    const std::string name = "'" + path.string() + "'";
    try {
        if (sqlite3_open_v2(path.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            throw HistoryError(sqlite3_errmsg(db_->handle));
        }
        // Opening does not yet read the file. This is the first statement that does, so a file
        // that is no SQLite database is found out here.
        Statement version(db_->handle, "PRAGMA user_version");
        version.step();
        const std::int64_t schema = version.integer(0);
        if (schema > kSchema) {
            throw NewerHistoryError(name + " is a history of schema " + std::to_string(schema) +
                                    "; this program keeps schema " + std::to_string(kSchema));
        }
        // Zero comes from a new, empty file, but also from another program's database that never
        // set user_version. Tables already present tell the two apart, before anything is written.
        if (schema == 0) {
            Statement tables(db_->handle, "SELECT count(*) FROM sqlite_master");
            tables.step();
            if (tables.integer(0) != 0) {
                throw HistoryError(name + " is an SQLite database, but no history of runs");
            }
            // One transaction, so an interrupted start leaves an empty database that the next
            // opening can fill, not half the tables.
            execute(db_->handle, "BEGIN");
            execute(db_->handle, kCreate);
            execute(db_->handle, "COMMIT");
        }
    } catch (const NewerHistoryError&) {
        // The destructor does not run when the constructor throws, so both handlers release the
        // handle and db_ themselves. The statements of the try block are finalised by now;
        // sqlite3_close would refuse while one was open. The newer-schema error is caught first,
        // or it would be rethrown as a plain HistoryError.
        sqlite3_close(db_->handle);
        delete db_;
        throw;
    } catch (const HistoryError& error) {
        sqlite3_close(db_->handle);
        delete db_;
        const std::string what = error.what();
        throw HistoryError(
            what.starts_with(name) ? what : name + " is not a history database (" + what + ")");
    }
}

History::~History() {
    sqlite3_close(db_->handle);
    delete db_;
}

void History::add(const std::vector<HistoryRun>& runs) {
    execute(db_->handle, "BEGIN");
    try {
        Statement run(db_->handle,
                      "INSERT INTO runs (file, kind, series, counter, date, label, version, cpu,"
                      " machine) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement figure(db_->handle,
                         "INSERT INTO figures (run, row, col, family, value, process_medians)"
                         " VALUES (?, ?, ?, ?, ?, ?)");
        for (const HistoryRun& each : runs) {
            const SavedReport& report = each.report;
            run.bind(1, each.file)
                .bind(2, std::string(report.kind == SavedKind::Sweep ? "sweep " + report.workload
                                                                     : "run"))
                .bind(3, seriesOf(report))
                .bind(4, std::string(counterName(report.counter)))
                .bind(5, report.context.date)
                .bind(6, report.context.label)
                .bind(7, report.context.version)
                .bind(8, report.context.cpu)
                .bind(9, report.context.machine)
                .run();
            // Read before the figures go in, because each of those inserts changes the last row
            // id.
            const std::int64_t id = sqlite3_last_insert_rowid(db_->handle);
            for (const SavedResult& result : report.results) {
                // The samples are reduced to their median and not kept; the processes' medians
                // are, because regressions runs its test on them.
                figure.bind(1, id)
                    .bind(2, result.row)
                    .bind(3, result.column)
                    .bind(4, result.family)
                    .bind(5, median(result.samples))
                    .bind(6, numbersText(result.processMedians))
                    .run();
            }
        }
        execute(db_->handle, "COMMIT");
    } catch (...) {
        execute(db_->handle, "ROLLBACK");
        throw;
    }
}

std::vector<HistoryRunLine> History::list() const {
    // The machine is cut at its first semicolon. The one appended for instr covers a text without
    // any: "ab;cd" and "ab" both find it at 3 and give "ab".
    Statement query(db_->handle,
                    "SELECT runs.id, date, coalesce(label, ''), kind,"
                    " cpu || ' (' || substr(machine, 1, instr(machine || ';', ';') - 1) || ')',"
                    " (SELECT count(*) FROM figures WHERE run = runs.id)"
                    " FROM runs ORDER BY date, id");
    std::vector<HistoryRunLine> lines;
    while (query.step()) {
        lines.push_back({query.integer(0), query.text(1), query.text(2), query.text(3),
                         query.text(4), query.integer(5)});
    }
    return lines;
}

std::vector<HistoryStep> History::regressions() const {
    // The order does the pairing: figures of the same series, row, column and family come out
    // together, oldest first, with the run's id deciding between equal dates.
    Statement query(db_->handle,
                    "SELECT series, row, col, coalesce(family, ''), value, process_medians,"
                    " coalesce(nullif(label, ''), date), counter"
                    " FROM figures JOIN runs ON runs.id = run"
                    " ORDER BY series, row, col, family, date, runs.id");
    struct Figure {
        std::string key;  // series, row, column and family
        std::string row;
        std::string column;
        double value;
        std::vector<double> processMedians;
        std::string run;
        Counter counter;
    };
    std::vector<Figure> figures;
    while (query.step()) {
        const std::string family = query.text(3);
        figures.push_back(
            {query.text(0) + '\n' + query.text(1) + '\n' + query.text(2) + '\n' + family,
             query.text(1) + (family.empty() ? "" : " " + family), query.text(2), query.number(4),
             numbersIn(query.text(5)), query.text(6),
             counterNamed(query.text(7)).value_or(Counter::Time)});
    }
    std::vector<HistoryStep> steps;
    std::vector<std::size_t> timed;  // steps decided by a test, to adjust together
    std::vector<double> pValues;
    // Each figure is held against the one before it, so fewer than two give no steps. A new key
    // marks a group's first run, which has nothing to be compared with.
    for (std::size_t i = 1; i < figures.size(); ++i) {
        const Figure& before = figures[i - 1];
        const Figure& after = figures[i];
        if (before.key != after.key) {
            continue;
        }
        // From 200 to 210 is 100 * 10 / 200, or 5 percent. Counts are judged by this figure; times
        // take their change from the test's ratio instead.
        const double change = 100 * (after.value - before.value) / before.value;
        if (isCount(after.counter)) {
            if (std::abs(change) > countChangePct(after.counter)) {
                steps.push_back({after.row, after.column, before.run, after.run, change,
                                 std::nullopt, change > 0});
            }
            continue;
        }
        if (const std::optional<ProcessComparison> test =
                compareProcesses(before.processMedians, after.processMedians)) {
            // The index is taken before the push, so it is the new step's own. Every tested pair
            // is kept for now, significant or not, because the adjustment needs all the p-values.
            // A ratio of 1.05 becomes a change of 5 percent, and worse.
            timed.push_back(steps.size());
            pValues.push_back(test->pValue);
            steps.push_back({after.row, after.column, before.run, after.run,
                             100 * (test->ratio - 1), test->pValue, test->ratio > 1});
        }
    }
    // Two tests at 0.004 and 0.02 become 0.004 * 2 = 0.008 and 0.02 * 1 = 0.02 by Holm's method,
    // so the more pairs are tested, the stronger each must be.
    const std::vector<double> adjusted = holmAdjusted(pValues);
    for (std::size_t t = 0; t < timed.size(); ++t) {
        steps[timed[t]].pValue = adjusted[t];
    }
    // Comes last, because erasing shifts the positions that timed holds. Counts have no p-value
    // and stay.
    std::erase_if(steps,
                  [](const HistoryStep& s) { return s.pValue && *s.pValue >= kSignificance; });
    return steps;
}

std::vector<HistoryFigure> History::figures() const {
    // A NULL family makes ' ' || family NULL too, so coalesce leaves the bare row without a
    // trailing space.
    Statement query(db_->handle,
                    "SELECT series, row || coalesce(' ' || family, ''), col,"
                    " runs.id, coalesce(nullif(label, ''), date), value"
                    " FROM figures JOIN runs ON runs.id = run"
                    " ORDER BY series, col, row, family, date, runs.id");
    std::vector<HistoryFigure> figures;
    while (query.step()) {
        figures.push_back({seriesName(query.text(0)), query.text(1), query.text(2),
                           query.integer(3), query.text(4), query.number(5)});
    }
    return figures;
}

}  // namespace zembrat
