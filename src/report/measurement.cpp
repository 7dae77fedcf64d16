#include "report/measurement.h"

#include <algorithm>
#include <string>

#include "measure/statistics.h"

namespace zembrat {

namespace {

// Every row a round runs: the listed methods, and the traditional method wherever it is not
// listed, since the ratios need it.
Measurements planOf(const MeasureSettings& settings) {
    Measurements plan;
    const bool listed =
        std::ranges::find(settings.methods, Method::Traditional) != settings.methods.end();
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

// The rows a round runs, in the order it runs them.
std::vector<Row*> rowsOf(Measurements& plan) {
    std::vector<Row*> rows;
    for (std::vector<Row>* group : {&plan.unlistedTraditional, &plan.rows}) {
        for (Row& row : *group) {
            rows.push_back(&row);
        }
    }
    return rows;
}

std::vector<Task> tasksOf(Benchmark& benchmark, const std::vector<Row*>& rows, const Meter& meter) {
    // Runs take milliseconds: the report's unit of time.
    const double scale = meter.varies() ? 1e-6 : 1;
    std::vector<Task> tasks;
    for (const Row* row : rows) {
        tasks.push_back(
            {std::string(methodName(row->method)) + ' ' + modeName(row->shortLines),
             [&benchmark, &meter, scale, method = row->method, shortLines = row->shortLines] {
                 return scale * meter.take([&] { benchmark.run(method, shortLines); });
             },
             {}});
    }
    return tasks;
}

}  // namespace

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
        const std::optional<Interval> interval = medianInterval95(row.samples);
        if (!interval) {
            return std::nullopt;
        }
        widest = std::max(widest, halfWidthPct(*interval, median(row.samples)));
    }
    return widest;
}

Measurements measure(Benchmark& benchmark, const MeasureSettings& settings, const Meter& meter,
                     const Progress& progress) {
    Measurements measurements = planOf(settings);
    const std::vector<Row*> rows = rowsOf(measurements);
    std::vector<Task> tasks = tasksOf(benchmark, rows, meter);
    const auto collect = [&] {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i]->samples = tasks[i].samples;
        }
    };
    const RoundPlan plan =
        meter.varies()
            ? RoundPlan{settings.warmup, settings.rounds,
                        settings.precisionPct ? std::optional(settings.timeLimitS) : std::nullopt}
            : RoundPlan{0, 1, std::nullopt};
    // Rounds go on while any listed row's interval is wider than asked.
    const auto imprecise = [&] {
        collect();
        const std::optional<double> widest = widestIntervalPct(measurements.rows);
        return !widest || *widest > *settings.precisionPct;
    };
    measurements.rounds = RoundRunner(plan, tasks, progress).run(imprecise);
    collect();
    measurements.precisionReachedPct = widestIntervalPct(measurements.rows);
    return measurements;
}

}  // namespace zembrat
