#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/names.h"

namespace zembrat {

// What a measurement counts: time, or the instructions executed as Valgrind's callgrind counts
// them, which are the same from run to run and machine to machine of one build.
enum class Counter { Time, Instructions };

inline constexpr std::array<Named<Counter>, 2> kCounterNames{
    {{Counter::Time, "time"}, {Counter::Instructions, "instructions"}}};

inline const char* counterName(Counter counter) {
    return nameOf(kCounterNames, counter);
}

inline std::optional<Counter> counterNamed(std::string_view name) {
    return valueNamed(kCounterNames, name);
}

// Where a counting run under callgrind finds its dumps: the folder its launcher made, named in
// this environment variable, and callgrind's output file in it.
inline constexpr const char* kCountsFolderVariable = "ZEMBRAT_CALLGRIND_DIR";
inline constexpr const char* kCountsFile = "counts";

// A count that could not be taken: not under callgrind, or its dump could not be read.
class CountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether this build can count at all: it was made with Valgrind's headers.
bool canCountInstructions();
// Whether this process runs under callgrind with a folder for its dumps.
bool countingInstructions();

// The instructions the work executes: callgrind's instrumentation is switched on around it
// alone, and the count dumped and read back. Throws CountError.
double countInstructions(const std::function<void()>& work);

}  // namespace zembrat
