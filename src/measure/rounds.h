#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zembrat {

inline constexpr int kMaxRounds = 10000;

// Where a measurement stands, told after each timed piece.
struct ProgressState {
    int round;          // from 1; warm-up rounds come first
    int warmup;         // how many of the rounds are warm-up
    int plannedRounds;  // warm-up and measured; with a time limit, as many as it likely allows
    std::string task;   // "real short", "cairo at 100"
    double fractionDone;
    double secondsLeft;
};
using Progress = std::function<void(const ProgressState&)>;

// One timed piece of every round: a run, or a batch of lines.
struct Task {
    std::string label;
    std::function<double()> time;  // does the work once and returns its sample
    std::vector<double> samples;   // one for each measured round
};

struct RoundPlan {
    int warmup = 1;
    int rounds = 5;
    // When set, measured rounds may go on after the planned ones while the caller wants more
    // and one more round is likely to end within this many seconds of the start.
    std::optional<double> timeLimitS;
    // Measured rounds run whatever the time limit: those an interval needs.
    int fewest = 1;
};

// The label of the task being timed (or calibrated) in this process now ("cairo at 100"),
// empty between tasks: what a crash was measuring, for its message. Safe to read in a signal
// handler.
const char* taskBeingTimed();

// While it lives, taskBeingTimed() is the label, which must outlive it: nothing is copied
// between one batch and the next.
class TimingTask {
public:
    explicit TimingTask(const std::string& label);
    ~TimingTask();
    TimingTask(const TimingTask&) = delete;
    TimingTask& operator=(const TimingTask&) = delete;
};

// Every task once a round, warm-up rounds first, so that drift in the machine's speed spreads
// over all of them. Warm-up rounds keep no samples.
class RoundRunner {
public:
    // Called before each round with the order of the tasks, which it may rearrange.
    using Reorder = std::function<void(std::vector<std::size_t>& order)>;

    RoundRunner(const RoundPlan& plan, std::vector<Task>& tasks, Progress progress,
                Reorder reorder = {});

    // Runs the planned rounds, then with a time limit further ones while wantMore() says so,
    // kMaxRounds measured rounds at most. A time limit also cuts the planned rounds short, but
    // for the plan's fewest. Returns the measured rounds run.
    int run(const std::function<bool()>& wantMore = {});

private:
    void runRound();
    bool roomForARound() const;
    int plannedRounds(double roundsDone) const;
    double elapsedS() const;

    RoundPlan plan_;
    std::vector<Task>& tasks_;
    Progress progress_;
    Reorder reorder_;
    std::vector<std::size_t> order_;
    int round_ = 0;  // rounds run so far, warm-up included
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zembrat
