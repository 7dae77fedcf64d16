#include "cli/counting.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "cli/usage_error.h"
#include "measure/instruction_counter.h"

extern char** environ;

namespace zembrat {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A private folder for the dumps, gone with this object.
class CountsFolder {
public:
    CountsFolder() {
        std::string pattern = (fs::temp_directory_path() / "zembrat-counts-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot make a folder for callgrind's counts");
        }
        path_ = pattern;
    }
    ~CountsFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    CountsFolder(const CountsFolder&) = delete;
    CountsFolder& operator=(const CountsFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int countUnderCallgrind(std::span<const std::string> arguments) {
    const std::optional<fs::path> valgrind = onPath("valgrind");
    if (!valgrind) {
        throw UsageError(
            "--counter instructions needs Valgrind, which is not installed "
            "(Debian: apt-get install valgrind)");
    }
    const CountsFolder folder;
    std::vector<std::string> words{valgrind->string(),
                                   "--tool=callgrind",
                                   "--instr-atstart=no",
                                   "--callgrind-out-file=" + (folder.path() / kCountsFile).string(),
                                   "--dump-instr=no",
                                   "-q",
                                   fs::read_symlink("/proc/self/exe").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environment{std::string(kCountsFolderVariable) + '=' +
                                         folder.path().string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t child = 0;
    if (const int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
        error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start Valgrind");
    }
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace zembrat
