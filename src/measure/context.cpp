/*
 * Collects facts about the machine, the build and the moment from /proc, /sys and system calls,
 * and words them for a report on timings. gatherContext fills a Context from the small readers
 * above it; contextLine and noiseWarnings then work from that Context alone and read nothing anew.
 * A source that cannot be read shows up as none, "unknown" or 0 instead of an exception, so a
 * missing file costs a field and not the run. The CPU mask functions stand apart from this:
 * mayRunOn asks, pinToCpu changes the mask or throws.
 */
#include "measure/context.h"

#include <sched.h>
#include <sys/utsname.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <system_error>
#include <thread>

#include "measure/printable.h"
#include "version.h"

namespace zembrat {

namespace {

constexpr const char* kGovernorPath = "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor";

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The sample date sizes the buffer: 20 characters and the closing null, just what the format
    // below writes for a four-digit year.
    char text[sizeof "2026-12-14T08:00:00Z"];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The first CPU's value of a key of /proc/cpuinfo ("model name"), as it stands.
std::optional<std::string> cpuinfoValue(const std::string& key) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        const std::size_t colon = line.find(':');
        // Drops the tabs between the key and its colon, so that "model" matches its own line and
        // not that of "model name". A line without a colon, such as the blank one between two
        // CPUs, is trimmed from its end instead and then turned down by the test for npos.
        const std::string name = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        if (colon != std::string::npos && name == key) {
            // A key with nothing after its colon gives an empty string, which callers can tell
            // from the none of a key that is absent.
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return std::nullopt;
}

// Reads the digits the text starts with: "25" gives 25. Absent or empty text, text that starts
// with no number, and a number too large for an int all give none.
std::optional<int> wholeNumberIn(const std::optional<std::string>& text) {
    int value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

// A file that cannot be opened gives an empty line, which caches() relies on to find the end of
// its list.
std::string firstLineOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The first CPU's caches: /sys/devices/system/cpu/cpu0/cache/indexN, each its level, type and
// size ("32K").
std::vector<CacheLevel> caches() {
    std::vector<CacheLevel> found;
    for (int index = 0;; ++index) {
        const std::filesystem::path folder =
            "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
        const std::optional<int> level = wholeNumberIn(firstLineOf(folder / "level"));
        const std::string size = firstLineOf(folder / "size");
        // The suffix is cut off before reading: "32K" gives 32. A size in another unit gives none,
        // never a number of the wrong scale.
        const std::optional<int> kib =
            size.ends_with('K') ? wholeNumberIn(size.substr(0, size.size() - 1)) : std::nullopt;
        // The folders are numbered without a known last one, so the first whose level or size
        // cannot be read ends the list.
        if (!level || !kib) {
            return found;
        }
        found.push_back({*level, printable(firstLineOf(folder / "type")), *kib});
    }
}

std::optional<long> memoryKiB() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long value = 0;
    while (meminfo >> key >> value) {
        if (key == "MemTotal:") {
            return value;
        }
        // Skips the unit after the number, which would otherwise be read as the next key.
        meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

std::string kernel() {
    utsname names{};
    if (uname(&names) != 0) {
        return "unknown";
    }
    return std::string(names.sysname) + ' ' + names.release + ' ' + names.machine;
}

// Clang is asked about first because it defines __GNUC__ as well.
std::string compiler() {
#if defined(__clang__)
    return "Clang " __clang_version__;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "unknown";
#endif
}

std::optional<std::string> governor() {
    std::ifstream file(kGovernorPath);
    std::string name;
    if (!(file >> name)) {
        return std::nullopt;
    }
    return name;
}

// A failed call gives 0, which never sets off the load warning in noiseWarnings.
double loadAverage() {
    double oneMinute = 0;
    return getloadavg(&oneMinute, 1) == 1 ? oneMinute : 0;
}

}  // namespace

// The pinned CPU is recorded as handed in; nothing here pins the process or checks its mask.
Context gatherContext(std::optional<int> pinnedCpu, std::optional<std::string> label) {
    return {.version = kVersion,
            .date = utcNow(),
            .cpu = printable(cpuinfoValue("model name").value_or("unknown")),
            .cpuFamily = wholeNumberIn(cpuinfoValue("cpu family")),
            .cpuModel = wholeNumberIn(cpuinfoValue("model")),
            .cpuStepping = wholeNumberIn(cpuinfoValue("stepping")),
            .caches = caches(),
            .memoryKiB = memoryKiB(),
            .label = std::move(label),
            .cores = static_cast<int>(std::thread::hardware_concurrency()),
            .kernel = kernel(),
            .compiler = compiler(),
            .buildType = ZEMBRAT_BUILD_TYPE,
            .qt = ZEMBRAT_QT_VERSION,
            .governor = governor(),
            .loadAverage = loadAverage(),
            .pinnedCpu = pinnedCpu};
}

std::string contextLine(const Context& context) {
    return "zembrat-report " + context.version + ", " + context.date + "; " + context.cpu + ", " +
           std::to_string(context.cores) + " cores, " + context.kernel + "; " + context.compiler +
           ", " + context.buildType + ", Qt " + context.qt +
           (context.label ? "; " + *context.label : "");
}

std::vector<std::string> noiseWarnings(const Context& context) {
    std::vector<std::string> warnings;
    if (context.governor && *context.governor != "performance") {
        warnings.push_back("the CPU frequency governor is '" + *context.governor +
                           "', not 'performance': timings may be noisy");
    }
    // hardware_concurrency may return 0 where the number is not known, and no load can be judged
    // against that. With 8 cores a load of 8 passes and 8.5 warns.
    if (context.cores > 0 && context.loadAverage > context.cores) {
        std::ostringstream text;
        text << "the load average (" << std::setprecision(3) << context.loadAverage
             << ") is above one per core: timings may be noisy";
        warnings.push_back(text.str());
    }
    return warnings;
}

bool mayRunOn(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The range test comes first because CPU_ISSET must not be given a number outside the set. A
    // mask that cannot be read counts as no.
    return cpu >= 0 && cpu < CPU_SETSIZE && sched_getaffinity(0, sizeof set, &set) == 0 &&
           CPU_ISSET(cpu, &set);
}

void pinToCpu(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0 || cpu >= CPU_SETSIZE) {
        throw std::system_error(EINVAL, std::generic_category());
    }
    CPU_SET(cpu, &set);
    // The new mask replaces the old one and holds this CPU alone. Pid 0 means the calling thread,
    // and threads it starts later inherit the mask.
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
}

}  // namespace zembrat
