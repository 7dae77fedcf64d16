#pragma once

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include "support/exit_status.h"

namespace zembrat {

// Every child this program starts (a measuring process, a counted run, a chart's drawing, a
// plugin's check, an X server) starts and ends through these two.

// Starts a child that runs inChild and ends with what it returns, or kExitFailure where it
// throws. The child is tied to this process's life: it is sent deathSignal if this process
// dies first, even by SIGKILL, and ends at once if this process died before that could be
// asked. SIGTERM lets it clean up; SIGKILL, for a child that holds nothing to clean up, ends
// it even where code it runs (a plugin's) ignores TERM. What stdio holds unwritten is written
// first, so that the child cannot write it again. Returns the child's pid, or -1 with errno
// set where it could not be started.
inline pid_t startChild(const std::function<int()>& inChild, int deathSignal = SIGTERM) {
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    prctl(PR_SET_PDEATHSIG, deathSignal);
    if (getppid() != parent) {
        _exit(kExitFailure);
    }
    int status = kExitFailure;
    try {
        status = inChild();
    } catch (...) {
    }
    _exit(status);
}

// Waits for a child of this process to end and returns its wait status. A signal whose handler
// runs meanwhile (the ending signals passed on to children, a terminal's resize) interrupts
// waitpid with EINTR; the child has not ended then, so the wait goes on. 0 where there is no
// such child to wait for.
inline int waitForEnd(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return status;
}

// Waits for a child to end as waitForEnd does, and ends it (SIGKILL) where it shows no progress
// for stallAtMost: lookForProgress waits a moment (some tens of milliseconds at most) and says
// whether the child did anything since it was last asked. Its wait status; none where it was
// ended for stalling. Without stallAtMost it only waits.
inline std::optional<int> waitUnlessStalled(pid_t child,
                                            std::optional<std::chrono::milliseconds> stallAtMost,
                                            const std::function<bool()>& lookForProgress) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            return 0;
        }
        if (lookForProgress()) {
            lastProgress = Clock::now();
        } else if (stallAtMost && Clock::now() - lastProgress > *stallAtMost) {
            kill(child, SIGKILL);
            waitForEnd(child);
            return std::nullopt;
        }
    }
}

}  // namespace zembrat
