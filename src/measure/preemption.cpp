/*
 * Times batches and judges, from the kernel's accounts of the thread before and after, whether
 * other work held the CPU meanwhile. PreemptionGuard::take passes the differences to wasPreempted
 * and repeats the batch while that says yes and mayRerun allows it. Counts go both to the guard's
 * own tally, whose rerun time limits further reruns, and to the caller's task tally. Tallies must
 * pass through asOneProcess before they are added up with +=, since that fills in the
 * worst-process figures preemptionWarning reads.
 */
#include "measure/preemption.h"

#include <sys/resource.h>
#include <time.h>

#include <fstream>
#include <iomanip>
#include <sstream>

namespace zembrat {

namespace {

// A ratio of wall time to CPU time: the 1% over 1 is also what wasPreempted allows for time spent
// queued.
constexpr double kOffCpuTolerance = 1.01;

// CPU time of the calling thread alone, so other threads of the process do not hide time this one
// lost.
double threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e9 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec);
}

long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// The ns this thread has spent runnable but waiting for a CPU, the second figure of its
// schedstat; none where the kernel keeps none.
std::optional<double> runQueueNs() {
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double running = 0;
    double waiting = 0;
    // Both figures must parse: the first is read only to reach the second, and a missing file
    // fails the same way.
    if (!(schedstat >> running >> waiting)) {
        return std::nullopt;
    }
    return waiting;
}

}  // namespace

// Replaces the list of processes with one entry, so adding tallies appends one figure a process,
// in the order they are added.
BatchTally BatchTally::asOneProcess() const {
    BatchTally own = *this;
    own.worstProcessBatches = batches;
    own.worstProcessPreempted = preempted;
    own.preemptedByProcess = {preempted};
    return own;
}

BatchTally& BatchTally::operator+=(const BatchTally& other) {
    batches += other.batches;
    preempted += other.preempted;
    reruns += other.reruns;
    keptPreempted += other.keptPreempted;
    rerunS += other.rerunS;
    cpuS += other.cpuS;
    drawingProcessCpuS += other.drawingProcessCpuS;
    preemptedByProcess.insert(preemptedByProcess.end(), other.preemptedByProcess.begin(),
                              other.preemptedByProcess.end());
    // Compared by share, not by number: 1 of 10 batches outranks 5 of 100. The two counts move
    // together so that they describe one process, and a tie keeps the one already held.
    if (other.worstProcessPct() > worstProcessPct()) {
        worstProcessBatches = other.worstProcessBatches;
        worstProcessPreempted = other.worstProcessPreempted;
    }
    return *this;
}

std::optional<std::string> preemptionWarning(const BatchTally& tally) {
    // Judged on the worst process, because the overall share can hide it: 10 of 100 in one process
    // and none in four others is 10% there but 2% in all.
    if (tally.worstProcessPct() <= kPreemptedWarningPct) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << tally.worstProcessPct()
         << "% of the batches of a process (" << tally.worstProcessPreempted << " of "
         << tally.worstProcessBatches << "; " << tally.preempted << " of " << tally.batches
         << " in all) lost the CPU to other work while timed; each was timed again, up to "
         << kMaxReruns << " times, and " << tally.keptPreempted
         << " kept a time with waiting in it. Close other programs, or pin the run to an idle "
            "CPU with --cpu.";
    return text.str();
}

bool wasPreempted(const BatchAccount& batch) {
    // A batch of 1,000,000 ns may queue for 10,000 ns. If it queued for 60,000 ns while the
    // drawing process ran for 55,000, the remaining 5,000 is tolerated.
    const double tolerated = (kOffCpuTolerance - 1) * batch.wallNs;
    // With a run-queue account this alone decides: switches and CPU time are not looked at, so a
    // batch that merely slept is not marked.
    if (batch.runQueueNs) {
        return *batch.runQueueNs - batch.drawingProcessCpuNs.value_or(0) > tolerated;
    }
    if (batch.involuntarySwitches > 0) {
        return true;
    }
    return batch.wallNs > kOffCpuTolerance * batch.cpuNs;
}

double PreemptionGuard::take(const std::function<void()>& batch, BatchTally& task,
                             const ProcessCpuNs& drawingProcess) {
    // Counts do not change when the CPU is lost, so they are taken once and leave both tallies
    // untouched.
    if (!meter_.varies()) {
        return meter_.take(batch);
    }
    // Raises the same field in both tallies, which keeps the guard's total in step with the
    // tasks'.
    const auto count = [this, &task](int BatchTally::*field) {
        ++(tally_.*field);
        ++(task.*field);
    };
    count(&BatchTally::batches);
    bool preempted = false;
    for (int attempt = 0;; ++attempt) {
        // The kernel's accounts are read outside the wall time, so that they cover it whole: a
        // batch that kept the CPU is never taken for a pre-empted one.
        const long switchesBefore = involuntarySwitches();
        // The readings nest: those taken first before the batch are taken last after it, with the
        // thread's CPU clock closest to the batch.
        const std::optional<double> queuedBefore = runQueueNs();
        const std::optional<double> drawingBefore =
            drawingProcess ? drawingProcess() : std::nullopt;
        const double cpuBefore = threadCpuNs();
        const double wallNs = meter_.take(batch);
        const double cpuNs = threadCpuNs() - cpuBefore;
        const std::optional<double> drawingAfter = drawingProcess ? drawingProcess() : std::nullopt;
        const std::optional<double> queuedAfter = runQueueNs();
        const long switches = involuntarySwitches() - switchesBefore;
        // A difference needs both readings; if either is missing, nothing is deducted for the
        // drawing process.
        const std::optional<double> drawingNs = drawingBefore && drawingAfter
                                                    ? std::optional(*drawingAfter - *drawingBefore)
                                                    : std::nullopt;
        const bool thisTime =
            wasPreempted({wallNs, cpuNs,
                          queuedBefore && queuedAfter ? std::optional(*queuedAfter - *queuedBefore)
                                                      : std::nullopt,
                          switches, drawingNs});
        // The first timing goes to the base that reruns are measured against, later ones to the
        // rerun time. If first timings total 100 ms, no new rerun starts once reruns have taken 25
        // ms.
        if (attempt == 0) {
            batchesNs_ += wallNs;
        } else {
            tally_.rerunS += wallNs / 1e9;
            task.rerunS += wallNs / 1e9;
        }
        // The attempt number starts at 0, so attempt 3 asks mayRerun about 4 timings and is
        // refused: a batch runs four times at most. The rerun time is kept in seconds and goes
        // back to ns here.
        if (!thisTime || !mayRerun(attempt + 1, tally_.rerunS * 1e9, batchesNs_)) {
            task.cpuS += cpuNs / 1e9;
            task.drawingProcessCpuS += drawingNs.value_or(0) / 1e9;
            // Counted once a batch, however many of its timings were interrupted, and also when
            // the last one was undisturbed.
            if (preempted || thisTime) {
                count(&BatchTally::preempted);
            }
            if (thisTime) {
                count(&BatchTally::keptPreempted);
            }
            return wallNs;
        }
        preempted = true;
        count(&BatchTally::reruns);
    }
}

}  // namespace zembrat
