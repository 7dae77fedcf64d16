#include "report/measurement.h"

#include <algorithm>
#include <string>

#include "measure/json.h"
#include "measure/statistics.h"

namespace zembrat {

namespace {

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

std::vector<Task> tasksOf(Benchmark& benchmark, const std::vector<Row*>& rows,
                          PreemptionGuard& guard, const Meter& meter) {
    // Runs take milliseconds: the report's unit of time.
    const double scale = meter.varies() ? 1e-6 : 1;
    std::vector<Task> tasks;
    for (const Row* row : rows) {
        tasks.push_back(
            {std::string(methodName(row->method)) + ' ' + modeName(row->shortLines),
             [&benchmark, &guard, scale, method = row->method, shortLines = row->shortLines] {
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
        if (!listed) {
            plan.unlistedTraditional.push_back({Method::Traditional, shortLines, {}});
        }
        for (const Method method : settings.methods) {
            plan.rows.push_back({method, shortLines, {}});
        }
    }
    return plan;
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

Measurements measure(Benchmark& benchmark, const MeasureSettings& settings, const Meter& meter,
                     const Progress& progress) {
    Measurements measurements = measurementPlan(settings);
    const std::vector<Row*> rows = rowsOf(measurements);
    PreemptionGuard guard(meter);
    std::vector<Task> tasks = tasksOf(benchmark, rows, guard, meter);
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
    const int rounds = RoundRunner(plan, tasks, progress).run(imprecise);
    measurements.roundsByProcess = {static_cast<std::size_t>(rounds)};
    measurements.batches = guard.tally();
    collect();
    return measurements;
}

Measurements pooled(const std::vector<Measurements>& processes) {
    Measurements all = processes.front();
    for (std::size_t p = 1; p < processes.size(); ++p) {
        const Measurements& next = processes[p];
        for (auto [into, from] : {std::pair{&all.rows, &next.rows},
                                  std::pair{&all.unlistedTraditional, &next.unlistedTraditional}}) {
            for (std::size_t r = 0; r < into->size(); ++r) {
                std::vector<double>& samples = (*into)[r].samples;
                samples.insert(samples.end(), (*from)[r].samples.begin(), (*from)[r].samples.end());
            }
        }
        all.roundsByProcess.insert(all.roundsByProcess.end(), next.roundsByProcess.begin(),
                                   next.roundsByProcess.end());
        all.batches += next.batches;
    }
    return all;
}

namespace {

QJsonArray samplesOfRows(const std::vector<Row>& rows) {
    QJsonArray array;
    for (const Row& row : rows) {
        array.append(numbers(row.samples));
    }
    return array;
}

// Each row's samples from the array, as many rows as planned and as many samples as rounds.
void fillRows(std::vector<Row>& rows, const QJsonValue& value, std::size_t rounds) {
    const QJsonArray array = value.toArray();
    if (static_cast<std::size_t>(array.size()) != rows.size()) {
        throw std::runtime_error("a measuring process gave samples of other rows than asked");
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].samples = samplesIn(array[static_cast<qsizetype>(r)], rounds);
    }
}

}  // namespace

std::string processSamplesText(const Measurements& measurements) {
    QJsonObject fields{{"rows", samplesOfRows(measurements.rows)},
                       {"unlisted", samplesOfRows(measurements.unlistedTraditional)},
                       {"rounds", static_cast<qint64>(measurements.roundsByProcess.front())}};
    insertBatches(fields, measurements.batches);
    return jsonText(fields);
}

Measurements processSamplesFrom(const std::string& text, Measurements plan) {
    const QJsonObject fields = jsonObjectIn(text);
    plan.roundsByProcess = {countIn(fields["rounds"], 1, kMostAnIntCounts)};
    fillRows(plan.rows, fields["rows"], plan.roundsByProcess.front());
    fillRows(plan.unlistedTraditional, fields["unlisted"], plan.roundsByProcess.front());
    plan.batches = batchesIn(fields);
    return plan;
}

}  // namespace zembrat
