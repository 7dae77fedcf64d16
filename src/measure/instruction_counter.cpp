#include "measure/instruction_counter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#ifdef ZEMBRAT_HAVE_VALGRIND
#include <valgrind/callgrind.h>
#endif

namespace zembrat {

namespace {

// The dumps so far: callgrind numbers them from 1, one a client request.
int dumps = 0;

double totalIn(const std::string& path) {
    std::ifstream dump(path);
    const std::string key = "totals:";
    for (std::string line; std::getline(dump, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(key.size()));
        }
    }
    throw CountError("no count in callgrind's dump " + path);
}

}  // namespace

bool countingInstructions() {
#ifdef ZEMBRAT_HAVE_VALGRIND
    return RUNNING_ON_VALGRIND != 0 && std::getenv(kCountsFolderVariable) != nullptr;
#else
    return false;
#endif
}

double countInstructions(const std::function<void()>& work) {
    if (!countingInstructions()) {
        throw CountError("instructions are counted only under callgrind");
    }
#ifdef ZEMBRAT_HAVE_VALGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    work();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("zembrat");
#endif
    ++dumps;
    return totalIn(std::string(std::getenv(kCountsFolderVariable)) + '/' + kCountsFile + '.' +
                   std::to_string(dumps));
}

}  // namespace zembrat
