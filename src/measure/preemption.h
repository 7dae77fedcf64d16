#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measure/meter.h"

namespace zembrat {

// How many batches were timed, how many of them the scheduler took the CPU from (switched out,
// or off the CPU for more than 1% of their time), how many times one was timed again for that,
// and how many kept a pre-empted time when the reruns ran out; and of the process whose batches
// were pre-empted most often, its batches and its pre-empted ones. Another program busy for a
// few seconds falls on one process of several, and shows there.
struct BatchTally {
    int batches = 0;
    int preempted = 0;
    int reruns = 0;
    int keptPreempted = 0;
    int worstProcessBatches = 0;
    int worstProcessPreempted = 0;
    double rerunS = 0;  // the time the reruns took
    // A task's own: the CPU time its kept timings took in this thread, and in the process that
    // draws for it (an X server), where there is one.
    double cpuS = 0;
    double drawingProcessCpuS = 0;
    // Each process's pre-empted batches, in turn: where a burst of other work fell.
    std::vector<int> preemptedByProcess{};

    double preemptedPct() const { return share(preempted, batches); }
    double worstProcessPct() const { return share(worstProcessPreempted, worstProcessBatches); }
    // This tally as one process's own: it is its own worst.
    BatchTally asOneProcess() const;
    // Another process's tally added: the sums, and the worse of the two processes.
    BatchTally& operator+=(const BatchTally& other);
    friend bool operator==(const BatchTally&, const BatchTally&) = default;

private:
    static double share(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }
};

// Above this share of one process's batches pre-empted, the output says the timings are not to
// be trusted.
inline constexpr double kPreemptedWarningPct = 5;
// A pre-empted batch is timed again at most this many times; the last time is kept.
inline constexpr int kMaxReruns = 3;
// Nor is any batch timed again once the reruns have taken this share of the time the batches
// took: a busy machine makes a measurement at most this much longer, not four times as long.
inline constexpr double kMostRerunShare = 0.25;

// Whether a pre-empted batch, timed this many times already, is timed again, the reruns so far
// having taken this long against the batches' first timings.
inline bool mayRerun(int timed, double rerunNs, double batchesNs) {
    return timed <= kMaxReruns && rerunNs < kMostRerunShare * batchesNs;
}

// Takes batches with the meter, and for timed ones sees whether the thread kept the CPU
// (wasPreempted): a batch that lost it has someone else's work in its time, and is run again. The
// speed reference cannot see this: it is too short to be interrupted.
class PreemptionGuard {
public:
    explicit PreemptionGuard(Meter meter) : meter_(meter) {}

    // The batch's sample, as the meter takes it, counted in the tally and in the task's own;
    // with the CPU time of the process that draws for it, read before and after, where one does.
    // Throws as the meter does.
    using ProcessCpuNs = std::function<std::optional<double>()>;
    double take(const std::function<void()>& batch, BatchTally& task,
                const ProcessCpuNs& drawingProcess = {});
    double take(const std::function<void()>& batch) {
        BatchTally ignored;
        return take(batch, ignored);
    }
    BatchTally tally() const { return tally_.asOneProcess(); }

private:
    Meter meter_;
    BatchTally tally_;
    double batchesNs_ = 0;  // the first timing of every batch
};

// What the output says where more than kPreemptedWarningPct of one process's batches were
// pre-empted; none below that.
std::optional<std::string> preemptionWarning(const BatchTally& tally);

// What the kernel says of a batch's thread while it ran: its wall and CPU time, the time it
// spent runnable on a run queue but not running (none where the kernel keeps no scheduler
// statistics), and its involuntary context switches.
struct BatchAccount {
    double wallNs;
    double cpuNs;
    std::optional<double> runQueueNs;
    long involuntarySwitches;
    // The CPU time the process that draws the batch's lines had meanwhile, where one does.
    std::optional<double> drawingProcessCpuNs = std::nullopt;
};

// Whether the batch lost the CPU: kept waiting on a run queue for more than 1% of its wall
// time. A switch against its will puts it on the queue, so the time queued says what each cost:
// a kernel thread's few microseconds on a pinned CPU leave the batch's time as it was, another
// program's slices do not. A batch that waits for another process (the X server drawing its
// lines) sleeps, and is not queued. Where that process shares the CPU, it takes the CPU from the
// batch each time it is handed lines: its own CPU time then does not count against the batch,
// and the rest of the time queued decides. Where the kernel keeps no run-queue account, any
// involuntary switch marks the batch, and so does the wall time past the CPU time, waiting and
// all.
bool wasPreempted(const BatchAccount& batch);

}  // namespace zembrat
