#include "cli/counting.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "cli/child_process.h"
#include "cli/usage_error.h"
#include "measure/instruction_counter.h"
#include "support/exit_status.h"
#include "support/temporary_folder.h"

namespace zembrat {

namespace {

namespace fs = std::filesystem;

constexpr const char* kValgrindLog = "valgrind.log";

// The first line Valgrind wrote, as a clause: ": valgrind: ...", or nothing.
std::string firstWords(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // Its lines begin "==PID== " or "--PID-- ".
        const std::size_t text = line.find_first_not_of("=-0123456789 ");
        if (text != std::string::npos) {
            return ": valgrind: " + line.substr(text);
        }
    }
    return "";
}

std::optional<fs::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        std::error_code ignored;
        if (fs::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The program's arguments and environment lie at the top of its stack, so their length decides
// where in a page every frame of the run lies, and with it which cache sets a simulated cache
// puts them in: an output file's name would move an estimate of cycles. One more variable
// brings them, their ends and their pointers to a whole number of pages.
void padToAPage(std::span<const std::string> arguments, std::vector<std::string>& environment) {
    constexpr std::size_t kPage = 4096;
    const std::string name = "ZEMBRAT_STACK_PAD=";
    const auto bytesOf = [](const std::string& each) { return each.size() + 1 + sizeof(char*); };
    std::size_t bytes = bytesOf(name) + sizeof(char*);  // and the null that ends the environment
    for (const std::string& each : environment) {
        bytes += bytesOf(each);
    }
    for (const std::string& each : arguments) {
        bytes += bytesOf(each);
    }
    environment.push_back(name + std::string((kPage - bytes % kPage) % kPage, 'x'));
}

}  // namespace

void requireCallgrind(Counter counter) {
    const std::string option = std::string("--counter ") + counterName(counter);
    if (!canCountInstructions()) {
        throw UsageError(option +
                         ": this build was made without Valgrind's headers "
                         "(Debian: apt-get install valgrind, then build again)");
    }
    if (!onPath("valgrind")) {
        throw UsageError(option +
                         " needs Valgrind, which is not installed "
                         "(Debian: apt-get install valgrind)");
    }
}

void requireBeingCounted() {
    if (!countingInstructions()) {
        throw CountError(
            "asked to count instructions, but not running under callgrind: the "
            "valgrind on PATH did not run the program under it");
    }
}

int runUnderCallgrind(Counter counter, std::vector<std::string> program,
                      std::vector<std::string> environment, const std::string& what,
                      std::string* handedBack, std::optional<std::chrono::seconds> silentAtMost) {
    requireCallgrind(counter);
    const TemporaryFolder folder("zembrat-counts", "callgrind's counts");
    std::vector<std::string> words{onPath("valgrind")->string(),
                                   // The user's VALGRIND_OPTS and rc files could move or stop
                                   // the dumps.
                                   "--command-line-only=yes",
                                   // No gdbserver, whose pipes a killed run would leave.
                                   "--vgdb=no", "--tool=callgrind", "--instr-atstart=no",
                                   "--callgrind-out-file=" + (folder.path() / kCountsFile).string(),
                                   "--dump-instr=no", "-q",
                                   // Valgrind's own words (its cache simulation warns of the
                                   // machine's caches, though it simulates ours) apart from the
                                   // program's standard error, said only where it fails.
                                   "--log-file=" + (folder.path() / kValgrindLog).string()};
    if (counter == Counter::EstimatedCycles) {
        // One cache, whatever this machine's: the estimate must not move from one to another.
        // Callgrind takes the cache's options only once it simulates one.
        words.insert(words.end(), {"--cache-sim=yes", std::string("--I1=") + kSimulatedL1,
                                   std::string("--D1=") + kSimulatedL1,
                                   std::string("--LL=") + kSimulatedLastLevel});
    }
    environment.insert(environment.begin(),
                       std::string(kCountsFolderVariable) + '=' + folder.path().string());
    padToAPage(program, environment);
    words.insert(words.end(), program.begin(), program.end());
    const int status =
        runToTheEnd(std::move(words), std::move(environment), what, handedBack, silentAtMost);
    // Our own statuses pass through, the run having said why; any other is Valgrind's.
    if (WIFEXITED(status) && WEXITSTATUS(status) > kExitUsage) {
        throw CountError("Valgrind ended " + what + " with status " +
                         std::to_string(WEXITSTATUS(status)) +
                         firstWords(folder.path() / kValgrindLog));
    }
    return status;
}

int countUnderCallgrind(Counter counter, std::span<const std::string> arguments,
                        const std::vector<std::string>& promised) {
    // Started by a counting parent, yet not under callgrind: whatever ran us as "valgrind"
    // did not count, and starting it again would never end.
    if (std::getenv(kCountsFolderVariable) != nullptr) {
        requireBeingCounted();
    }
    std::vector<std::string> program{thisProgram()};
    program.insert(program.end(), arguments.begin(), arguments.end());
    const auto start = fs::file_time_type::clock::now();
    const int status =
        runUnderCallgrind(counter, std::move(program), environmentWith({}), "the counting run");
    if (WIFSIGNALED(status)) {
        throw CountError("the counting run under Valgrind was ended by signal " +
                         std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
                         ")");
    }
    if (WEXITSTATUS(status) == 0) {
        for (const std::string& path : promised) {
            std::error_code error;
            if (fs::last_write_time(path, error) < start || error) {
                throw CountError("the counting run ended without writing '" + path + "'");
            }
        }
    }
    return WEXITSTATUS(status);
}

}  // namespace zembrat
