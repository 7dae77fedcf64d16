#include "measure/context.h"

#include <sched.h>
#include <sys/utsname.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iomanip>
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
    char text[sizeof "2026-12-14T08:00:00Z"];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    const std::string key = "model name";
    for (std::string line; std::getline(cpuinfo, line);) {
        const std::size_t colon = line.find(':');
        if (line.rfind(key, 0) == 0 && colon != std::string::npos) {
            return printable(line.substr(line.find_first_not_of(' ', colon + 1)));
        }
    }
    return "unknown";
}

std::string kernel() {
    utsname names{};
    if (uname(&names) != 0) {
        return "unknown";
    }
    return std::string(names.sysname) + ' ' + names.release + ' ' + names.machine;
}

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

double loadAverage() {
    double oneMinute = 0;
    return getloadavg(&oneMinute, 1) == 1 ? oneMinute : 0;
}

}  // namespace

Context gatherContext(std::optional<int> pinnedCpu) {
    return {.version = kVersion,
            .date = utcNow(),
            .cpu = cpuModel(),
            .cores = static_cast<int>(std::thread::hardware_concurrency()),
            .kernel = kernel(),
            .compiler = compiler(),
            .buildType = ZEMBRAT_BUILD_TYPE,
            .qt = qVersion(),
            .governor = governor(),
            .loadAverage = loadAverage(),
            .pinnedCpu = pinnedCpu};
}

std::string contextLine(const Context& context) {
    return "zembrat-report " + context.version + ", " + context.date + "; " + context.cpu + ", " +
           std::to_string(context.cores) + " cores, " + context.kernel + "; " + context.compiler +
           ", " + context.buildType + ", Qt " + context.qt;
}

std::vector<std::string> noiseWarnings(const Context& context) {
    std::vector<std::string> warnings;
    if (context.governor && *context.governor != "performance") {
        warnings.push_back("the CPU frequency governor is '" + *context.governor +
                           "', not 'performance': timings may be noisy");
    }
    if (context.cores > 0 && context.loadAverage > context.cores) {
        std::ostringstream text;
        text << "the load average (" << std::setprecision(3) << context.loadAverage
             << ") is above one per core: timings may be noisy";
        warnings.push_back(text.str());
    }
    return warnings;
}

void pinToCpu(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0 || cpu >= CPU_SETSIZE) {
        throw std::system_error(EINVAL, std::generic_category());
    }
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
}

}  // namespace zembrat
