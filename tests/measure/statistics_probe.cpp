// Reads sample sets, one a line of numbers, and prints the report's statistics of each, and the
// Mann-Whitney p-value of each set against the next, for a check against SciPy. With the word
// "fit", reads pairs of lines instead (pixels, then ns) and prints the cost fit of each pair;
// with "processes", pairs of process medians (before, then after) and prints their comparison;
// with "spread", pairs of a line of samples and a line of rounds a process, and prints the
// spread between and within processes; with "holm", sets of p-values, and prints each set's
// Holm adjustment; with "elasticity", pairs (x, then y) and prints the slope of log y on log x;
// with "resampled", pairs of values from resamples and a line holding how many processes they
// were drawn from, and prints their 95% interval.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "measure/fit.h"
#include "measure/processes.h"
#include "measure/statistics.h"

int main(int argc, char** argv) {
    std::vector<std::vector<double>> sets;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream numbers(line);
        sets.emplace_back();
        for (double value = 0; numbers >> value;) {
            sets.back().push_back(value);
        }
    }
    std::cout << std::setprecision(17);
    if (argc > 1 && std::string(argv[1]) == "fit") {
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            const zembrat::CostFit fit = zembrat::fitCost(sets[i], sets[i + 1]);
            std::cout << "fit " << fit.fixedNs << ' ' << fit.perPixelNs << ' '
                      << fit.maxRelativeResidual << '\n';
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "processes") {
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            const auto comparison = zembrat::compareProcesses(sets[i], sets[i + 1]);
            std::cout << "compare " << comparison->ratio << ' ' << comparison->ratio95.low << ' '
                      << comparison->ratio95.high << ' ' << comparison->pValue << '\n';
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "holm") {
        for (const std::vector<double>& pValues : sets) {
            std::cout << "holm";
            for (const double adjusted : zembrat::holmAdjusted(pValues)) {
                std::cout << ' ' << adjusted;
            }
            std::cout << '\n';
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "elasticity") {
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            std::cout << "elasticity " << zembrat::elasticity(sets[i], sets[i + 1]).value_or(-99)
                      << '\n';
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "resampled") {
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            const zembrat::Resamples drawn{{}, static_cast<std::size_t>(sets[i + 1].at(0))};
            const zembrat::Interval interval = drawn.interval95(sets[i]);
            std::cout << "resampled " << interval.low << ' ' << interval.high << '\n';
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "spread") {
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            const std::vector<std::size_t> rounds(sets[i + 1].begin(), sets[i + 1].end());
            const auto spread = zembrat::spreadComponents(sets[i], rounds);
            std::cout << "spread " << spread->betweenProcessPct << ' ' << spread->withinProcessPct
                      << '\n';
        }
        return 0;
    }
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::vector<double>& s = sets[i];
        const auto interval = zembrat::medianInterval95(s);
        std::cout << "set " << zembrat::median(s) << ' ' << zembrat::mean(s) << ' '
                  << zembrat::standardDeviation(s).value_or(-1) << ' ' << zembrat::quantile(s, 0.25)
                  << ' ' << zembrat::quantile(s, 0.75) << ' ' << zembrat::outlierCount(s) << ' '
                  << (interval ? interval->low : -1) << ' ' << (interval ? interval->high : -1)
                  << '\n';
        if (i + 1 < sets.size()) {
            std::cout << "p " << zembrat::mannWhitneyPValue(s, sets[i + 1]) << '\n';
        }
    }
}
