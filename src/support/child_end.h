#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

namespace zembrat {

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

}  // namespace zembrat
