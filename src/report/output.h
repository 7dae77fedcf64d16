/*
 * Prints measurements, under the surface size and number of rounds they share, as a table or as
 * JSON.
 */
#pragma once

#include <ostream>
#include <vector>

#include "report/measurement.h"

namespace zembrat {

struct ReportHeader {
    int surfaceWidth;
    int surfaceHeight;
    int rounds;
};

void printTable(std::ostream& out, const ReportHeader& header,
                const std::vector<Measurement>& measurements);

void printJson(std::ostream& out, const ReportHeader& header,
               const std::vector<Measurement>& measurements);

}  // namespace zembrat
