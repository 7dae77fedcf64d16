#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/report_json.h"

namespace zembrat {

// A history of runs and sweeps, kept in an SQLite database: every row of every document added,
// so that next week's figures can be set beside this week's, and the run where one stepped be
// found.

// The database could not be used: not one of ours, of a newer schema, or unreadable. Nothing
// was written to it.
class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A database of a schema newer than this program writes.
class NewerHistoryError : public HistoryError {
public:
    using HistoryError::HistoryError;
};

// Where the history lies unless --db says: $XDG_DATA_HOME/zembrat/history.sqlite, or
// ~/.local/share/zembrat/history.sqlite.
std::filesystem::path defaultHistoryPath();

// A document as the history keeps it: what it is, where it came from, and which series of runs
// it belongs to (one machine, one kind of document measured one way).
struct HistoryRun {
    std::int64_t id = 0;
    std::string file;
    SavedReport report;
};

struct HistoryRunLine {
    std::int64_t id;
    std::string date;
    std::string label;
    std::string kind;  // "run" or "sweep", and the sweep's workload
    std::string machine;
    std::int64_t rows;
};

// A figure that stepped between two runs of one series, one after the other.
struct HistoryStep {
    std::string row;  // the method or entry, with its family
    std::string column;
    std::string from;  // the run before, by its label (or date)
    std::string to;    // the run where it stepped
    double changePct;
    std::optional<double> pValue;  // of times: Holm-adjusted, over every step tested
    bool worse;                    // slower, or more instructions
};

// One figure of one run, as the history's page charts it over the runs of its series.
struct HistoryFigure {
    std::string series;  // readable: kind, counter, unit, workload, CPU and machine
    std::string row;     // the method or entry, with its family
    std::string column;
    std::int64_t run;
    std::string runName;  // its label, or its date
    double value;
};

class History {
public:
    // Opens the database, making it (and its folder) where there is none. Throws HistoryError.
    explicit History(const std::filesystem::path& path);
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Adds the documents, all of them or, where one fails, none. Throws HistoryError.
    void add(const std::vector<HistoryRun>& runs);
    std::vector<HistoryRunLine> list() const;
    // Within each series, in the order the runs were made: counts that moved past countChangePct,
    // and times the processes' Welch test calls different (p below 0.01 by Holm's method over every
    // pair tested).
    std::vector<HistoryStep> regressions() const;
    // Every figure, by series, column and row, each row's in the order the runs were made.
    std::vector<HistoryFigure> figures() const;

private:
    struct Database;
    Database* db_;
};

}  // namespace zembrat
