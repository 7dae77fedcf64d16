/*
 * Runs RoundRunner over tasks that return their place in the running order instead of a time, so a
 * sample's value tells exactly when it was taken. Each task adds its label to the recorder and
 * returns the new length of that list; the runner stores the kept values in the task's samples and
 * reports each run through the progress callback. The tests read these records to check warm-up,
 * order, extra rounds and the time limit.
 */
#include "measure/rounds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zembrat {
namespace {

// Tasks that record the order they ran in and give back 1, 2, 3... as their samples.
struct Recorder {
    // Shared by all tasks made from one recorder, so numbering goes on when a test makes a second
    // set.
    std::vector<std::string> ran;
    std::vector<ProgressState> told;

    // The tasks capture this recorder by pointer, so it must outlive them and stay where it is.
    std::vector<Task> tasks(int count) {
        std::vector<Task> tasks;
        for (int i = 0; i < count; ++i) {
            const std::string label = "task " + std::to_string(i);
            tasks.push_back({label,
                             [this, label] {
                                 // The label goes in before the size is read, so the first run
                                 // returns 1 and not 0.
                                 ran.push_back(label);
                                 return static_cast<double>(ran.size());
                             },
                             {}});
        }
        return tasks;
    }
    Progress progress() {
        return [this](const ProgressState& state) { told.push_back(state); };
    }
};

TEST(RoundRunner, WarmUpRoundsKeepNoSamples) {
    Recorder recorder;
    std::vector<Task> tasks = recorder.tasks(2);
    EXPECT_EQ(RoundRunner({.warmup = 2, .rounds = 3, .timeLimitS = std::nullopt}, tasks,
                          recorder.progress())
                  .run(),
              3);
    EXPECT_EQ(recorder.ran.size(), 10U);
    // Two warm-up rounds of two tasks use up 1 to 4. The three kept rounds then give task 0 the
    // values 5, 7 and 9, and task 1 those between and after.
    EXPECT_EQ(tasks[0].samples, (std::vector<double>{5, 7, 9}));
    EXPECT_EQ(tasks[1].samples, (std::vector<double>{6, 8, 10}));
    ASSERT_EQ(recorder.told.size(), 10U);
    EXPECT_EQ(recorder.told.front().round, 1);
    EXPECT_EQ(recorder.told.front().task, "task 0");
    // Progress counts warm-up rounds too: 2 + 3 = 5.
    EXPECT_EQ(recorder.told.back().round, 5);
    EXPECT_EQ(recorder.told.back().plannedRounds, 5);
    EXPECT_DOUBLE_EQ(recorder.told.back().fractionDone, 1);
}

TEST(RoundRunner, EachRoundRunsEveryTaskInTheOrderGiven) {
    Recorder recorder;
    std::vector<Task> tasks = recorder.tasks(3);
    // The runner hands over the same order vector each round without resetting it, so reversing it
    // twice gives 2, 1, 0 and then 0, 1, 2.
    const auto reverse = [](std::vector<std::size_t>& order) {
        std::reverse(order.begin(), order.end());
    };
    RoundRunner({.warmup = 0, .rounds = 2, .timeLimitS = std::nullopt}, tasks, recorder.progress(),
                reverse)
        .run();
    EXPECT_EQ(recorder.ran, (std::vector<std::string>{"task 2", "task 1", "task 0", "task 0",
                                                      "task 1", "task 2"}));
}

TEST(RoundRunner, MoreRoundsOnlyWhileWantedAndWithATimeLimit) {
    Recorder recorder;
    std::vector<Task> tasks = recorder.tasks(1);
    int asked = 0;
    // Says yes on the first three calls and no on the fourth, so two planned rounds become 2 + 3 =
    // 5.
    const auto threeMore = [&asked] { return ++asked <= 3; };
    EXPECT_EQ(RoundRunner({.warmup = 1, .rounds = 2, .timeLimitS = 60}, tasks, recorder.progress())
                  .run(threeMore),
              5);
    std::vector<Task> untimed = recorder.tasks(1);
    EXPECT_EQ(RoundRunner({.warmup = 1, .rounds = 2, .timeLimitS = std::nullopt}, untimed,
                          recorder.progress())
                  .run(threeMore),
              2);
}

// A time limit already spent cuts the planned rounds short, but never below the fewest the plan
// says an interval needs, and adds none.
TEST(RoundRunner, ATimeLimitSpentStillRunsTheFewestRounds) {
    Recorder recorder;
    for (const int fewest : {1, 2, 6}) {
        SCOPED_TRACE(fewest);
        std::vector<Task> tasks = recorder.tasks(2);
        // A negative limit is over before the first round starts, so the outcome does not depend
        // on the machine's speed.
        const RoundPlan spent{.warmup = 1, .rounds = 10, .timeLimitS = -1, .fewest = fewest};
        // The callback asks for more every time, yet the count stays at the fewest: 1, 2 or 6 of
        // the 10 planned.
        EXPECT_EQ(RoundRunner(spent, tasks, recorder.progress()).run([] { return true; }), fewest);
        EXPECT_EQ(tasks.front().samples.size(), static_cast<std::size_t>(fewest));
    }
}

}  // namespace
}  // namespace zembrat
