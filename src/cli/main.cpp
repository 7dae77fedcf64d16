#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "bench/extended_precision.h"
#include "cli/app.h"
#include "cli/output_file.h"

namespace {

// A closed standard descriptor must not be handed to the next file opened, which would then
// receive the results or the warnings meant for it: hold each such slot with /dev/null, and
// mark a closed output's stream failed so that writing the results there fails the run.
void holdClosedStandardDescriptors() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(descriptor, F_GETFD) != -1) {
            continue;
        }
        open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (descriptor == STDOUT_FILENO) {
            std::cout.setstate(std::ios::badbit);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    holdClosedStandardDescriptors();
    if (!zembrat::x87PrecisionIsExtended()) {
        std::cerr << "zembrat-report: " << zembrat::kLoweredPrecisionMessage << '\n';
        return 1;
    }
    zembrat::removeTemporariesOnSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status =
        zembrat::runReport(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    if (status > zembrat::kExitBySignal) {
        const int signal = status - zembrat::kExitBySignal;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
