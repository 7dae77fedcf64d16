#include "measure/preemption.h"

#include <sys/resource.h>
#include <time.h>

#include <iomanip>
#include <sstream>

namespace zembrat {

namespace {

constexpr double kOffCpuTolerance = 1.01;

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

}  // namespace

BatchTally BatchTally::asOneProcess() const {
    BatchTally own = *this;
    own.worstProcessBatches = batches;
    own.worstProcessPreempted = preempted;
    return own;
}

BatchTally& BatchTally::operator+=(const BatchTally& other) {
    batches += other.batches;
    preempted += other.preempted;
    reruns += other.reruns;
    keptPreempted += other.keptPreempted;
    if (other.worstProcessPct() > worstProcessPct()) {
        worstProcessBatches = other.worstProcessBatches;
        worstProcessPreempted = other.worstProcessPreempted;
    }
    return *this;
}

std::optional<std::string> preemptionWarning(const BatchTally& tally) {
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

bool wasPreempted(double wallNs, double cpuNs, long involuntarySwitches) {
    return involuntarySwitches > 0 || wallNs > kOffCpuTolerance * cpuNs;
}

double PreemptionGuard::take(const std::function<void()>& batch) {
    if (!meter_.varies()) {
        return meter_.take(batch);
    }
    ++tally_.batches;
    bool preempted = false;
    for (int attempt = 0;; ++attempt) {
        // The CPU time and the switches are read outside the wall time, so that the CPU time
        // covers it whole: a batch that kept the CPU is never taken for a pre-empted one.
        const long switchesBefore = involuntarySwitches();
        const double cpuBefore = threadCpuNs();
        const double wallNs = meter_.take(batch);
        const double cpuNs = threadCpuNs() - cpuBefore;
        const long switches = involuntarySwitches() - switchesBefore;
        const bool thisTime = wasPreempted(wallNs, cpuNs, switches);
        if (!thisTime || attempt == kMaxReruns) {
            tally_.preempted += preempted || thisTime ? 1 : 0;
            tally_.keptPreempted += thisTime ? 1 : 0;
            return wallNs;
        }
        preempted = true;
        ++tally_.reruns;
    }
}

}  // namespace zembrat
