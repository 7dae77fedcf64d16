#include "report/measurement.h"

#include <algorithm>
#include <chrono>

#include "report/statistics.h"

namespace zembrat {

namespace {

using Seconds = std::chrono::duration<double>;

double timedRunMs(Benchmark& benchmark, Method method, bool shortLines) {
    const auto start = std::chrono::steady_clock::now();
    benchmark.run(method, shortLines);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Every row a round runs: the listed methods, and the traditional method wherever it is not
// listed, since the ratios need it.
struct Plan {
    std::vector<Row> rows;
    std::vector<Row> unlistedTraditional;
};

Plan planOf(const MeasureSettings& settings) {
    Plan plan;
    const bool listed = std::find(settings.methods.begin(), settings.methods.end(),
                                  Method::Traditional) != settings.methods.end();
    for (const bool shortLines : settings.modes) {
        if (!listed) {
            plan.unlistedTraditional.push_back({Method::Traditional, shortLines, {}});
        }
        for (const Method method : settings.methods) {
            plan.rows.push_back({method, shortLines, {}});
        }
    }
    return plan;
}

class RoundRunner {
public:
    RoundRunner(Benchmark& benchmark, const MeasureSettings& settings, const Progress& progress)
        : benchmark_(benchmark), settings_(settings), progress_(progress) {}

    // One round of every row; warm-up rounds keep no samples.
    void run(Plan& plan, int round) {
        const bool warmup = round <= settings_.warmup;
        std::vector<Row*> rows;
        for (Row& row : plan.unlistedTraditional) {
            rows.push_back(&row);
        }
        for (Row& row : plan.rows) {
            rows.push_back(&row);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Row& row = *rows[i];
            const double ms = timedRunMs(benchmark_, row.method, row.shortLines);
            if (!warmup) {
                row.samplesMs.push_back(ms);
            }
            report(round, row, (static_cast<double>(i) + 1) / static_cast<double>(rows.size()));
        }
    }

    double elapsedS() const { return Seconds(std::chrono::steady_clock::now() - start_).count(); }

    int plannedRounds(int roundsDone, double fractionOfRound) const {
        const int fixed = settings_.warmup + settings_.rounds;
        if (!settings_.precisionPct) {
            return fixed;
        }
        const double perRound = elapsedS() / (roundsDone - 1 + fractionOfRound);
        const int affordable = static_cast<int>(settings_.timeLimitS / perRound);
        return std::clamp(affordable, fixed, settings_.warmup + kMaxRounds);
    }

private:
    void report(int round, const Row& row, double fractionOfRound) const {
        const int planned = plannedRounds(round, fractionOfRound);
        const double done = (round - 1 + fractionOfRound) / planned;
        const double elapsed = elapsedS();
        progress_({round, settings_.warmup, planned,
                   std::string(methodName(row.method)) + ' ' + modeName(row.shortLines), done,
                   elapsed / done - elapsed});
    }

    Benchmark& benchmark_;
    const MeasureSettings& settings_;
    const Progress& progress_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool precise(const MeasureSettings& settings, const std::vector<Row>& rows) {
    const std::optional<double> widest = widestIntervalPct(rows);
    return widest && *widest <= *settings.precisionPct;
}

}  // namespace

const char* methodName(Method method) {
    switch (method) {
        case Method::Traditional:
            return "traditional";
        case Method::Real:
            return "real";
        case Method::Digital:
            return "digital";
    }
    return "unknown";
}

const char* modeName(bool shortLines) {
    return shortLines ? "short" : "long";
}

std::optional<Method> methodNamed(const std::string& name) {
    for (const Method method : {Method::Traditional, Method::Real, Method::Digital}) {
        if (name == methodName(method)) {
            return method;
        }
    }
    return std::nullopt;
}

const Row* traditionalRow(const Measurements& measurements, bool shortLines) {
    for (const std::vector<Row>* rows : {&measurements.rows, &measurements.unlistedTraditional}) {
        for (const Row& row : *rows) {
            if (row.method == Method::Traditional && row.shortLines == shortLines) {
                return &row;
            }
        }
    }
    return nullptr;
}

std::optional<double> widestIntervalPct(const std::vector<Row>& rows) {
    double widest = 0;
    for (const Row& row : rows) {
        const std::optional<Interval> interval = medianInterval95(row.samplesMs);
        if (!interval) {
            return std::nullopt;
        }
        widest = std::max(widest, halfWidthPct(*interval, median(row.samplesMs)));
    }
    return widest;
}

Measurements measure(Benchmark& benchmark, const MeasureSettings& settings,
                     const Progress& progress) {
    Plan plan = planOf(settings);
    RoundRunner runner(benchmark, settings, progress);
    int round = 1;
    for (; round <= settings.warmup + settings.rounds; ++round) {
        runner.run(plan, round);
    }
    if (settings.precisionPct) {
        // No round is begun that would likely end past the time limit.
        const auto roomForARound = [&] {
            const double elapsed = runner.elapsedS();
            return elapsed + elapsed / (round - 1) <= settings.timeLimitS;
        };
        while (!precise(settings, plan.rows) && round - settings.warmup <= kMaxRounds &&
               roomForARound()) {
            runner.run(plan, round++);
        }
    }
    const int rounds = round - 1 - settings.warmup;
    return {plan.rows, plan.unlistedTraditional, rounds,
            settings.precisionPct ? widestIntervalPct(plan.rows) : std::nullopt};
}

}  // namespace zembrat
