/*
 * Runs a measurement here or in several processes and brings the results into one RoundSamples. A
 * measuring process turns its samples into JSON with handBackText; the process that started it
 * reads them with samplesHandedBack, which checks counts, times and array lengths before they are
 * used. measuredAcross picks the route and the way to merge: pooled puts rounds of the same tasks
 * one after another, joined puts different tasks side by side. The keys written by handBackText
 * and those read by the helpers below have to change together.
 */
#include "measure/engine.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "measure/json.h"
#include "measure/statistics.h"

namespace zembrat {

namespace {

// The most a count kept in an int may be: rounds, lines in a batch, batches.
constexpr std::size_t kMostAnIntCounts = std::numeric_limits<int>::max();

// The parser's own error is dropped: text that is no JSON and JSON that is no object end in the
// same message.
JsonValue jsonObjectIn(const std::string& text) {
    std::string error;
    std::optional<JsonValue> document = parsedJson(text, error);
    if (!document || !document->is_object()) {
        throw std::runtime_error("a measuring process handed back no samples");
    }
    return std::move(*document);
}

// A whole count from least to most.
std::size_t countIn(const JsonValue& value, std::size_t least, std::size_t most) {
    // None is below every count.
    const double number = numberIn(value, -1);
    // A NaN fails the comparison with its own floor, and an infinity fails the upper bound. Both
    // must be stopped before the cast below, which is undefined for a value that std::size_t
    // cannot hold.
    if (std::floor(number) != number || number < static_cast<double>(least) ||
        number > static_cast<double>(most)) {
        throw std::runtime_error(
            "a measuring process handed back a count that is none, or " +
            std::string(number < static_cast<double>(least) ? "below " : "above ") +
            "what it could have counted");
    }
    return static_cast<std::size_t>(number);
}

// As many samples as expected, each a finite number, not below zero.
std::vector<double> samplesIn(const JsonValue& value, std::size_t expected) {
    // The length is checked against the rounds because pooled samples are later found by round
    // number; a list one short would shift those of each process after it.
    if (!value.is_array() || value.size() != expected) {
        throw std::runtime_error(
            "a measuring process handed back another number of samples than its rounds");
    }
    std::vector<double> samples;
    for (const JsonValue& each : value) {
        const double sample = numberIn(each, -1);
        if (!std::isfinite(sample) || sample < 0) {
            throw std::runtime_error(
                "a measuring process handed back a sample that is no time or count");
        }
        samples.push_back(sample);
    }
    return samples;
}

// A time in seconds, finite and not below zero.
double secondsIn(const JsonValue& value) {
    const double seconds = numberIn(value, -1);
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::runtime_error("a measuring process handed back a time that is none");
    }
    return seconds;
}

BatchTally batchesIn(const JsonValue& fields) {
    const auto count = [&fields](const char* key) {
        // The upper bound is what makes the cast to int lossless.
        return static_cast<int>(countIn(at(fields, key), 0, kMostAnIntCounts));
    };
    const BatchTally read{count("batches"),
                          count("preempted_batches"),
                          count("rerun_batches"),
                          count("preempted_kept_batches"),
                          0,
                          0,
                          secondsIn(at(fields, "rerun_s"))};
    return read.asOneProcess();
}

TaskSamples taskIn(const JsonValue& task, std::size_t rounds) {
    const JsonValue& reference = at(task, "reference");
    const JsonValue& batches = at(task, "batches");
    // A reference that is empty or no array means that none was timed. One with entries must have
    // one for each round: with 5 rounds, 4 entries throw.
    const bool noReference = !reference.is_array() || reference.empty();
    TaskSamples read{samplesIn(at(task, "samples"), rounds),
                     noReference ? std::vector<double>() : samplesIn(reference, rounds),
                     static_cast<int>(countIn(at(task, "batch"), 1, kMostAnIntCounts)),
                     batchesIn(batches)};
    // Set after batchesIn, which reads neither of these two times from the text.
    read.batches.cpuS = secondsIn(at(batches, "cpu_s"));
    read.batches.drawingProcessCpuS = secondsIn(at(batches, "drawing_process_cpu_s"));
    return read;
}

void append(std::vector<double>& to, const std::vector<double>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

// Where processes are started, the function given as start must return one text for each process
// asked for, and at least one: pooled and joined take the first entry without a test, and the
// texts of divided tasks are matched to plan.shares by index.
RoundSamples measuredAcross(const ProcessPlan& plan, std::size_t tasks,
                            const std::function<RoundSamples()>& measureHere,
                            const StartProcesses& start) {
    if (!plan.inMeasuringProcesses()) {
        return measureHere();
    }
    if (plan.shares.empty()) {
        std::vector<RoundSamples> processes;
        // Without shares each process measures the whole list, so each text is read for all the
        // tasks.
        for (const std::string& text : start(plan.processes)) {
            processes.push_back(samplesHandedBack(text, tasks));
        }
        return pooled(processes);
    }
    // Checked before anything is started, so that a wrong plan costs no measuring time. Shares of
    // 2 and 3 fit 5 tasks and no other number.
    if (std::accumulate(plan.shares.begin(), plan.shares.end(), std::size_t{0}) != tasks) {
        throw std::logic_error("the shares of the processes are not the tasks");
    }
    const std::vector<std::string> texts = start(plan.shares.size());
    std::vector<RoundSamples> processes;
    for (std::size_t p = 0; p < texts.size(); ++p) {
        processes.push_back(samplesHandedBack(texts[p], plan.shares[p]));
    }
    return joined(processes);
}

// Needs at least one process, and the same tasks in the same order in each, since they are matched
// by index alone. Two processes of 5 rounds give 10 samples a task and roundsByProcess {5, 5}, in
// the same process order, so a round's number still leads back to its process.
RoundSamples pooled(const std::vector<RoundSamples>& processes) {
    RoundSamples all = processes.front();
    for (std::size_t p = 1; p < processes.size(); ++p) {
        const RoundSamples& next = processes[p];
        for (std::size_t t = 0; t < all.tasks.size(); ++t) {
            append(all.tasks[t].samples, next.tasks[t].samples);
            append(all.tasks[t].referenceNs, next.tasks[t].referenceNs);
            all.tasks[t].batches += next.tasks[t].batches;
        }
        all.roundsByProcess.insert(all.roundsByProcess.end(), next.roundsByProcess.begin(),
                                   next.roundsByProcess.end());
        all.batches += next.batches;
    }
    // Taken from the processes handed in, because the merged tasks still carry the first one's
    // size. Sizes of 10, 12 and 40 give 12; a fraction is cut off.
    for (std::size_t t = 0; t < all.tasks.size(); ++t) {
        std::vector<double> sizes;
        for (const RoundSamples& process : processes) {
            sizes.push_back(process.tasks[t].batchSize);
        }
        all.tasks[t].batchSize = static_cast<int>(median(sizes));
    }
    return all;
}

RoundSamples joined(const std::vector<RoundSamples>& processes) {
    // The rounds are taken once and not added up: shares of 2 and 3 tasks over 5 rounds give 5
    // tasks and roundsByProcess {5}.
    RoundSamples all{{}, processes.front().roundsByProcess, {}};
    for (const RoundSamples& process : processes) {
        // Their tasks' samples go side by side, round by round.
        if (process.roundsByProcess != all.roundsByProcess) {
            throw std::runtime_error(
                "measuring processes that divided the tasks measured other numbers of rounds");
        }
        all.tasks.insert(all.tasks.end(), process.tasks.begin(), process.tasks.end());
        all.batches += process.batches;
    }
    return all;
}

// Meant for the samples of a single process: just the first entry of roundsByProcess is written,
// and samplesHandedBack expects each task to have that many samples.
std::string handBackText(const RoundSamples& samples) {
    JsonValue tasks = JsonValue::array();
    for (const TaskSamples& task : samples.tasks) {
        JsonValue batches{{"cpu_s", task.batches.cpuS},
                          {"drawing_process_cpu_s", task.batches.drawingProcessCpuS}};
        insertBatches(batches, task.batches);
        tasks.push_back({{"samples", numbers(task.samples)},
                         {"reference", numbers(task.referenceNs)},
                         {"batch", task.batchSize},
                         {"batches", batches}});
    }
    JsonValue fields{{"tasks", tasks}, {"rounds", samples.roundsByProcess.front()}};
    insertBatches(fields, samples.batches);
    return jsonText(fields);
}

RoundSamples samplesHandedBack(const std::string& text, std::size_t tasks) {
    const JsonValue fields = jsonObjectIn(text);
    // Read before the tasks, whose lists are checked against it. A process that measured no round
    // is refused here.
    const std::size_t rounds = countIn(at(fields, "rounds"), 1, kMostAnIntCounts);
    const JsonValue& array = at(fields, "tasks");
    if (!array.is_array() || array.size() != tasks) {
        throw std::runtime_error("a measuring process measured other tasks than planned");
    }
    RoundSamples samples{{}, {rounds}, batchesIn(fields)};
    for (const JsonValue& task : array) {
        samples.tasks.push_back(taskIn(task, rounds));
    }
    return samples;
}

std::vector<std::vector<double>> referenceByRound(const RoundSamples& samples) {
    std::vector<std::vector<double>> byRound;
    for (const TaskSamples& task : samples.tasks) {
        // Grows to the longest reference and never shrinks, so a task without one leaves the
        // others' rounds in place. Two tasks timed over 3 rounds give 3 lists of 2 values.
        byRound.resize(std::max(byRound.size(), task.referenceNs.size()));
        for (std::size_t r = 0; r < task.referenceNs.size(); ++r) {
            byRound[r].push_back(task.referenceNs[r]);
        }
    }
    return byRound;
}

}  // namespace zembrat
