/*
 * Passes the arguments after the program name to runReport, with progress only when standard error
 * is a terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "report/report.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zembrat::runReport(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
