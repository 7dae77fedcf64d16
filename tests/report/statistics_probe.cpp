// Reads sample sets, one a line of numbers, and prints the report's statistics of each, and the
// Mann-Whitney p-value of each set against the next, for a check against SciPy.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "report/statistics.h"

int main() {
    std::vector<std::vector<double>> sets;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream numbers(line);
        sets.emplace_back();
        for (double value = 0; numbers >> value;) {
            sets.back().push_back(value);
        }
    }
    std::cout << std::setprecision(17);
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
