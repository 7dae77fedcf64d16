/*
 * Times a list of tasks round after round, storing samples in the caller's tasks and reporting
 * progress after each timing. The clock starts when the runner is constructed, not when it is run,
 * so a time limit also covers anything done in between. The mean time of the rounds so far,
 * warm-up included, decides whether another fits.
 */
#include "measure/rounds.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace zembrat {

RoundRunner::RoundRunner(const RoundPlan& plan, std::vector<Task>& tasks, Progress progress,
                         Reorder reorder)
    : plan_(plan),
      tasks_(tasks),
      progress_(std::move(progress)),
      reorder_(std::move(reorder)),
      order_(tasks.size()) {
    // The order carries over from round to round: a reordering starts from the previous round's
    // arrangement, not from 0, 1, 2.
    std::iota(order_.begin(), order_.end(), std::size_t{0});
}

int RoundRunner::run(const std::function<bool()>& wantMore) {
    // A time limit bounds the planned rounds too, once the fewest have been measured.
    while (round_ < plan_.warmup + plan_.rounds &&
           (round_ < plan_.warmup + plan_.fewest || !plan_.timeLimitS || roomForARound())) {
        runRound();
    }
    if (plan_.timeLimitS && wantMore) {
        while (round_ - plan_.warmup < kMaxRounds && wantMore() && roomForARound()) {
            runRound();
        }
    }
    return round_ - plan_.warmup;
}

namespace {

std::atomic<const char*> beingTimed{""};

}  // namespace

const char* taskBeingTimed() {
    return beingTimed.load();
}

TimingTask::TimingTask(const std::string& label) {
    beingTimed = label.c_str();
}

TimingTask::~TimingTask() {
    // Goes back to empty, not to an earlier label, so two of these must not overlap.
    beingTimed = "";
}

void RoundRunner::runRound() {
    ++round_;
    if (reorder_) {
        reorder_(order_);
    }
    const bool kept = round_ > plan_.warmup;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Task& task = tasks_[order_[i]];
        // The lambda ends the label's scope as soon as the timing returns, before the sample is
        // stored and progress told.
        const double sample = [&task] {
            const TimingTask timing(task.label);
            return task.time();
        }();
        if (kept) {
            task.samples.push_back(sample);
        }
        const double roundsDone =
            round_ - 1 + static_cast<double>(i + 1) / static_cast<double>(order_.size());
        const int planned = plannedRounds(roundsDone);
        const double done = roundsDone / planned;
        const double elapsed = elapsedS();
        // A quarter done after 10 s projects 40 s in all, so 30 s left.
        progress_({round_, plan_.warmup, planned, task.label, done, elapsed / done - elapsed});
    }
}

// No round is begun that would likely end past the time limit.
bool RoundRunner::roomForARound() const {
    const double elapsed = elapsedS();
    return elapsed + elapsed / round_ <= *plan_.timeLimitS;
}

int RoundRunner::plannedRounds(double roundsDone) const {
    const int fixed = plan_.warmup + plan_.rounds;
    if (!plan_.timeLimitS) {
        return fixed;
    }
    // With a limit of 60 s and 1.75 rounds done in 3.5 s, 30 rounds fit. The clamp never reports
    // fewer than the plan's own, even if the limit may cut those short.
    const int affordable = static_cast<int>(*plan_.timeLimitS / (elapsedS() / roundsDone));
    return std::clamp(affordable, fixed, plan_.warmup + kMaxRounds);
}

double RoundRunner::elapsedS() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace zembrat
