/*
 * Counts what a piece of work executes by having callgrind dump its totals and reading them back
 * from the dump file. countOf brackets the work with client requests, works out the name of the
 * dump just written, and passes it to totalIn, which hands the events and totals lines to
 * figureOfTotals. The process-wide dump number ties a request to its file, so each dump must be
 * matched by exactly one increment.
 */
#include "measure/instruction_counter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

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
double totalIn(const std::string& path, Counter counter) {
    std::ifstream dump(path);
    const std::string trigger = std::string("desc: Trigger: Client Request: ") + kTrigger;
    bool ours = false;
    std::string events;
    for (std::string line; std::getline(dump, line);) {
        // Once seen, the trigger stays seen: its line has to come before the totals line, where
        // the decision falls.
        ours = ours || line == trigger;
        if (line.starts_with("events:")) {
            events = line.substr(7);
        } else if (line.starts_with("totals:")) {
            const double total = figureOfTotals(counter, events, line.substr(7));
            // Written as a negation so that a NaN is refused along with zero and negative totals.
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

// Names and values are paired by position: events "Ir Dr" with totals "100 20" give Ir 100 and Dr
// 20. Too few values throw; values beyond the last name are not read.
double figureOfTotals(Counter counter, const std::string& events, const std::string& totals) {
    std::map<std::string, double> count;
    std::istringstream names(events);
    std::istringstream values(totals);
    for (std::string name; names >> name;) {
        double value = 0;
        if (!(values >> value)) {
            throw CountError("callgrind's totals do not match its events");
        }
        count[name] = value;
    }
    const auto of = [&count](const char* name) {
        const auto found = count.find(name);
        if (found == count.end()) {
            throw CountError(std::string("callgrind's dump has no ") + name + " count");
        }
        return found->second;
    };
    if (counter != Counter::EstimatedCycles) {
        return of("Ir");
    }
    // Misses are subsets: memory accesses are among the L1 misses, and those among all accesses.
    // With 1000 accesses, 20 L1 misses and 5 of them going to memory, the estimate is 980 + 5 x 15
    // + 35 x 5 = 1230.
    const double accesses = of("Ir") + of("Dr") + of("Dw");
    const double l1Misses = of("I1mr") + of("D1mr") + of("D1mw");
    const double memory = of("ILmr") + of("DLmr") + of("DLmw");
    return (accesses - l1Misses) + kLastLevelHitCycles * (l1Misses - memory) +
           kMemoryCycles * memory;
}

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

double countOf(Counter counter, const std::function<void()>& work) {
    if (!countingInstructions()) {
        throw CountError("instructions are counted only under callgrind");
    }
#ifdef ZEMBRAT_HAVE_VALGRIND
    // Zeroed first, so that the dump holds this work alone; instrumentation stops before the dump
    // is asked for, which keeps the dumping out of the count.
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    work();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(kTrigger);
#endif
    // Raised before the name is built, because the first dump ends in .1, not .0.
    ++dumps;
    return totalIn(std::string(std::getenv(kCountsFolderVariable)) + '/' + kCountsFile + '.' +
                       std::to_string(dumps),
                   counter);
}

}  // namespace zembrat
