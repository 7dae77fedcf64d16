/*
 * Lays out the rows of methods and modes, runs them round after round as the engine's tasks, and
 * puts samples back into rows. Rows and tasks are matched by position alone: rowsOf sets the
 * order, and tasksOf, measure and withSamples all rely on it. The plan given to withSamples must
 * therefore come from the same settings as the samples.
 */
#include "report/measurement.h"

#include <algorithm>
#include <string>

#include "measure/statistics.h"

namespace zembrat {

namespace {

// The rows a round runs, in the order it runs them.
std::vector<Row*> rowsOf(Measurements& plan) {
    // The pointers reach into the plan's own vectors, so the plan must outlive them and neither
    // vector may grow meanwhile.
    std::vector<Row*> rows;
    for (std::vector<Row>* group : {&plan.unlistedTraditional, &plan.rows}) {
        for (Row& row : *group) {
            rows.push_back(&row);
        }
    }
    return rows;
}

std::vector<Task> tasksOf(Benchmark& benchmark, const std::vector<Row*>& rows,
                          PreemptionGuard& guard, const Meter& meter) {
    // Runs take milliseconds: the report's unit of time.
    const double scale = meter.varies() ? 1e-6 : 1;
    std::vector<Task> tasks;
    for (const Row* row : rows) {
        tasks.push_back(
            {std::string(methodName(row->method)) + ' ' + modeName(row->shortLines),
             [&benchmark, &guard, scale, method = row->method, shortLines = row->shortLines] {
                 // The guard takes the inner call alone. A time of 2,500,000 ns x 1e-6 becomes 2.5
                 // ms, while a count is multiplied by 1.
                 return scale * guard.take([&] { benchmark.run(method, shortLines); });
             },
             {}});
    }
    return tasks;
}

// The widest half-width of the rows' 95% median intervals over this process's rounds, in per
// cent of the median; none while any row has too few samples for one.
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

}  // namespace

Measurements measurementPlan(const MeasureSettings& settings) {
    Measurements plan;
    const bool listed =
        std::ranges::find(settings.methods, Method::Traditional) != settings.methods.end();
    for (const bool shortLines : settings.modes) {
        // A listed traditional method already has its row in plan.rows, so it is not run twice.
        // With one other method listed and two modes, a round runs 2 + 2 = 4 tasks.
        if (!listed) {
            plan.unlistedTraditional.push_back({Method::Traditional, shortLines, {}});
        }
        for (const Method method : settings.methods) {
            plan.rows.push_back({method, shortLines, {}});
        }
    }
    return plan;
}

// The pointer leads into measurements and is good only while those vectors stay as they are.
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

RoundSamples measure(Benchmark& benchmark, const MeasureSettings& settings, const Meter& meter,
                     const Progress& progress) {
    Measurements measurements = measurementPlan(settings);
    const std::vector<Row*> rows = rowsOf(measurements);
    // Declared before the tasks, which hold references to it, and asked for its tally once the
    // rounds are over.
    PreemptionGuard guard(meter);
    std::vector<Task> tasks = tasksOf(benchmark, rows, guard, meter);
    const RoundPlan plan =
        meter.rounds({settings.warmup, settings.rounds,
                      settings.precisionPct ? std::optional(settings.timeLimitS) : std::nullopt});
    // Rounds go on while any listed row's interval is wider than asked.
    const auto imprecise = [&] {
        // Samples gather in the tasks, so they are copied into the rows before the intervals are
        // worked out.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i]->samples = tasks[i].samples;
        }
        const std::optional<double> widest = widestIntervalPct(measurements.rows);
        // Reads precisionPct without a test, so this may be called only where a precision was
        // asked. A row still without an interval counts as imprecise.
        return !widest || *widest > *settings.precisionPct;
    };
    const int rounds = RoundRunner(plan, tasks, progress).run(imprecise);
    RoundSamples samples{{}, {static_cast<std::size_t>(rounds)}, guard.tally()};
    for (Task& task : tasks) {
        samples.tasks.push_back({std::move(task.samples), {}, 1});
    }
    return samples;
}

Measurements withSamples(Measurements plan, RoundSamples samples) {
    const std::vector<Row*> rows = rowsOf(plan);
    // There must be a task for each row, in the order of rowsOf, or samples would land in the
    // wrong row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->samples = std::move(samples.tasks[i].samples);
    }
    plan.roundsByProcess = std::move(samples.roundsByProcess);
    plan.batches = samples.batches;
    return plan;
}

}  // namespace zembrat
