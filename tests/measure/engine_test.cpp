// Measuring in several processes: what each hands back, read back only as far as it could be
// true, and pooled process after process.
#include "measure/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "document/json.h"

namespace zembrat {
namespace {

constexpr std::size_t kRounds = 4;

// Three tasks of a process at a level of its own, each with the reference timed beside it but
// the last, which has none.
RoundSamples process(double level) {
    RoundSamples samples{{}, {kRounds}, {20, static_cast<int>(10 * level) - 8, 3, 1, 20, 0}};
    for (int t = 0; t < 3; ++t) {
        TaskSamples& task = samples.tasks.emplace_back();
        for (std::size_t r = 0; r < kRounds; ++r) {
            task.samples.push_back(level * (10 * t + static_cast<double>(r)));
        }
        if (t < 2) {
            task.referenceNs.assign(kRounds, 2000 * level);
        }
        task.batchSize = static_cast<int>(100 * level);
    }
    samples.batches.worstProcessPreempted = samples.batches.preempted;
    samples.batches.preemptedByProcess = {samples.batches.preempted};
    return samples;
}

std::vector<RoundSamples> threeProcesses() {
    return {process(0.98), process(1.0), process(1.05)};
}

TEST(Engine, PoolsProcessAfterProcess) {
    const std::vector<RoundSamples> processes = threeProcesses();
    const RoundSamples all = pooled(processes);
    EXPECT_EQ(all.roundsByProcess, (std::vector<std::size_t>{kRounds, kRounds, kRounds}));
    // 1, 2 and 2 pre-empted: the worst process is the first with the most.
    EXPECT_EQ(all.batches, (BatchTally{60, 5, 9, 3, 20, 2, 0, 0, 0, {1, 2, 2}}));
    ASSERT_EQ(all.tasks.size(), 3U);
    const TaskSamples& task = all.tasks[1];
    ASSERT_EQ(task.samples.size(), 3 * kRounds);
    EXPECT_EQ(task.samples[kRounds], processes[1].tasks[1].samples.front());
    EXPECT_EQ(task.samples.back(), processes[2].tasks[1].samples.back());
    EXPECT_EQ(task.batchSize, 100) << "the processes' median";
    EXPECT_TRUE(all.tasks[2].referenceNs.empty());

    const std::vector<std::vector<double>> byRound = referenceByRound(all);
    ASSERT_EQ(byRound.size(), 3 * kRounds);
    EXPECT_EQ(byRound.back(), (std::vector<double>{2000 * 1.05, 2000 * 1.05}))
        << "a round's every task timed beside the reference";
}

// What each process hands back comes back whole, and only for the tasks planned.
TEST(Engine, SamplesTravelAsTextAndBack) {
    const RoundSamples sent = threeProcesses().back();
    const RoundSamples received = samplesHandedBack(handBackText(sent), 3);
    EXPECT_EQ(received.roundsByProcess, sent.roundsByProcess);
    EXPECT_EQ(received.batches, sent.batches);
    ASSERT_EQ(received.tasks.size(), sent.tasks.size());
    for (std::size_t t = 0; t < sent.tasks.size(); ++t) {
        EXPECT_EQ(received.tasks[t].samples, sent.tasks[t].samples);
        EXPECT_EQ(received.tasks[t].referenceNs, sent.tasks[t].referenceNs);
        EXPECT_EQ(received.tasks[t].batchSize, sent.tasks[t].batchSize);
    }
    EXPECT_THROW(samplesHandedBack(handBackText(sent), 2), std::runtime_error) << "other tasks";
    EXPECT_THROW(samplesHandedBack("not json", 3), std::runtime_error);
}

// A measuring process's word is taken no further than it could be true: each edit of what it
// handed back is refused in one message, rather than wrapping a count or keeping a time below
// zero.
TEST(Engine, FiguresNoProcessCouldHaveMeasuredAreRefused) {
    const std::string sent = handBackText(threeProcesses().back());
    struct Case {
        const char* what;
        std::function<void(JsonValue&)> edit;
        const char* message;
    };
    const auto firstTask = [](JsonValue& fields, const char* key, const JsonValue& value) {
        fields["tasks"][0][key] = value;
    };
    const auto shorter = [](JsonValue array) {
        array.erase(array.size() - 1);
        return array;
    };
    const Case cases[] = {
        {"no rounds", [](JsonValue& f) { f["rounds"] = 0; }, "below what it could have"},
        {"batches past an int", [](JsonValue& f) { f["batches"] = 2147483648.0; },
         "above what it could have"},
        {"no lines a batch", [&](JsonValue& f) { firstTask(f, "batch", 0); },
         "below what it could have"},
        {"2^53 lines a batch", [&](JsonValue& f) { firstTask(f, "batch", 0x1p53); },
         "above what it could have"},
        {"half a line", [&](JsonValue& f) { firstTask(f, "batch", 2.5); }, "a count that is none"},
        {"a time below zero", [&](JsonValue& f) { f["tasks"][0]["samples"][0] = -1.5; },
         "a sample that is no time or count"},
        {"a round's sample missing",
         [&](JsonValue& f) { firstTask(f, "samples", shorter(f["tasks"][0]["samples"])); },
         "another number of samples than its rounds"},
        {"a round's reference missing",
         [&](JsonValue& f) { firstTask(f, "reference", shorter(f["tasks"][0]["reference"])); },
         "another number of samples than its rounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonValue fields = JsonValue::parse(sent);
        c.edit(fields);
        const std::string edited = fields.dump();
        try {
            samplesHandedBack(edited, 3);
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// One process is measured here; more, or one apart, in measuring processes whose samples are
// read and pooled.
TEST(Engine, MeasuresHereOrInProcessesAsPlanned) {
    int here = 0;
    std::vector<std::size_t> started;
    const auto measureHere = [&here] {
        ++here;
        return process(1.0);
    };
    const StartProcesses start = [&started](std::size_t count) {
        started.push_back(count);
        std::vector<std::string> texts;
        for (std::size_t p = 0; p < count; ++p) {
            texts.push_back(handBackText(process(1.0 + 0.01 * static_cast<double>(p))));
        }
        return texts;
    };
    EXPECT_EQ(measuredAcross({1, false}, 3, measureHere, start).roundsByProcess.size(), 1U);
    EXPECT_EQ(here, 1);
    EXPECT_TRUE(started.empty());

    EXPECT_EQ(measuredAcross({3, false}, 3, measureHere, start).roundsByProcess.size(), 3U);
    EXPECT_EQ(measuredAcross({1, true}, 3, measureHere, start).roundsByProcess.size(), 1U);
    EXPECT_EQ(here, 1) << "nothing measured here once processes are asked for";
    EXPECT_EQ(started, (std::vector<std::size_t>{3, 1}));
    EXPECT_THROW(measuredAcross({2, false}, 4, measureHere, start), std::runtime_error)
        << "samples of other tasks than planned";
}

// Processes that divide the tasks: each hands back its share alone, and they are joined in turn.
TEST(Engine, ProcessesThatShareTheTasksAreJoinedInTurn) {
    // Each process's share: its first tasks, at a level of its own.
    const auto share = [](std::size_t tasks, double level) {
        RoundSamples samples = process(level);
        samples.tasks.resize(tasks);
        return samples;
    };
    const StartProcesses start = [&share](std::size_t count) {
        EXPECT_EQ(count, 2U);
        return std::vector<std::string>{handBackText(share(1, 1.0)), handBackText(share(2, 2.0))};
    };
    const auto notHere = [] { return RoundSamples{}; };
    const RoundSamples all = measuredAcross({1, false, {1, 2}}, 3, notHere, start);
    ASSERT_EQ(all.tasks.size(), 3U);
    EXPECT_EQ(all.tasks[0].samples, share(1, 1.0).tasks[0].samples);
    EXPECT_EQ(all.tasks[1].samples, share(2, 2.0).tasks[0].samples);
    EXPECT_EQ(all.tasks[2].batchSize, 200);
    EXPECT_EQ(all.roundsByProcess, (std::vector<std::size_t>{kRounds}));
    EXPECT_EQ(all.batches.batches, 40);

    EXPECT_THROW(measuredAcross({1, false, {2, 1}}, 3, notHere, start), std::runtime_error)
        << "a process that handed back another share than its own";
    EXPECT_THROW(measuredAcross({1, false, {1, 1}}, 3, notHere, start), std::logic_error)
        << "shares that are not the tasks";
    RoundSamples fewerRounds = share(2, 2.0);
    fewerRounds.roundsByProcess = {kRounds - 1};
    EXPECT_THROW(joined({share(1, 1.0), fewerRounds}), std::runtime_error);
}

}  // namespace
}  // namespace zembrat
