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

constexpr const char* kTrigger = "zembrat";

// The dump's count, once it is seen to be ours: made by our own request, around work that did
// something. Another trigger (a dump every so many blocks that the user's Valgrind settings
// asked for) would put counts on the wrong batches.
double totalIn(const std::string& path) {
    std::ifstream dump(path);
    const std::string trigger = std::string("desc: Trigger: Client Request: ") + kTrigger;
    const std::string key = "totals:";
    bool ours = false;
    for (std::string line; std::getline(dump, line);) {
        ours = ours || line == trigger;
        if (line.rfind(key, 0) == 0) {
            const double total = std::stod(line.substr(key.size()));
            if (!ours || !(total > 0)) {
                throw CountError("callgrind's dump " + path +
                                 " is not one of this program's counts");
            }
            return total;
        }
    }
    throw CountError("no count in callgrind's dump " + path);
}

}  // namespace

bool canCountInstructions() {
#ifdef ZEMBRAT_HAVE_VALGRIND
    return true;
#else
    return false;
#endif
}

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
    CALLGRIND_DUMP_STATS_AT(kTrigger);
#endif
    ++dumps;
    return totalIn(std::string(std::getenv(kCountsFolderVariable)) + '/' + kCountsFile + '.' +
                   std::to_string(dumps));
}

}  // namespace zembrat
