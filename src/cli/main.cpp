#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/app.h"

namespace {

// A closed standard output must fail the write of the results, not hand descriptor 1 to the
// next file opened, which would then receive them: hold the slot with /dev/null and mark the
// stream failed.
void guardClosedStandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        open("/dev/null", O_WRONLY);
        std::cout.setstate(std::ios::badbit);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    guardClosedStandardOutput();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zembrat::runReport(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
