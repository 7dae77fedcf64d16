#include "cli/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/output_file.h"
#include "support/child.h"
#include "support/exit_status.h"

extern char** environ;

namespace zembrat {

namespace {

// The child running now, for the handlers that pass signals on to it, and the last signal
// passed on, which ends this process too once the child has ended.
std::atomic<pid_t> runningChild{0};
std::atomic<int> signalPassedOn{0};

extern "C" void passOn(int signal) {
    signalPassedOn = signal;
    if (const pid_t child = runningChild.load(); child > 0) {
        kill(child, signal);
    }
}

std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Every byte the child writes, until it closes its end.
void readAll(int descriptor, std::string& output) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return;
        }
    }
}

// A pipe for the child's standard output, both ends closed on exec but the one it is given.
class OutputPipe {
public:
    explicit OutputPipe(const std::string& what) {
        if (pipe2(ends_.data(), O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot start " + what);
        }
    }
    ~OutputPipe() {
        closeEnd(0);
        closeEnd(1);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeEnd(int end) {
        if (ends_[end] >= 0) {
            close(ends_[end]);
            ends_[end] = -1;
        }
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

}  // namespace

EndedBySignal::EndedBySignal(int signal)
    : std::runtime_error("ended by signal " + std::to_string(signal) + " (" + strsignal(signal) +
                         ")"),
      signal_(signal) {}

int runToTheEnd(std::vector<std::string> words, std::vector<std::string> environment,
                const std::string& what, std::string* output) {
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    std::optional<OutputPipe> channel;
    if (output != nullptr) {
        channel.emplace(what);
    }

    // Signals this process was started ignoring stay ignored, here and in the child.
    const std::span<const int> passedOn = endingSignals();
    std::vector<struct sigaction> before(passedOn.size());
    struct sigaction passing {};
    passing.sa_handler = passOn;
    sigemptyset(&passing.sa_mask);
    for (std::size_t i = 0; i < passedOn.size(); ++i) {
        sigaction(passedOn[i], &passing, &before[i]);
    }
    const pid_t child = startChild([&] {
        for (const int signal : passedOn) {
            std::signal(signal, SIG_DFL);
        }
        if (channel && dup2(channel->writeEnd(), STDOUT_FILENO) < 0) {
            return kExitFailure;
        }
        execve(argv[0], argv.data(), envp.data());
        return kExitFailure;
    });
    const int forkError = errno;
    runningChild = child;
    if (channel && child > 0) {
        channel->closeEnd(1);
        readAll(channel->readEnd(), *output);
    }
    const int status = child > 0 ? waitForEnd(child) : 0;
    runningChild = 0;
    for (std::size_t i = 0; i < passedOn.size(); ++i) {
        sigaction(passedOn[i], &before[i], nullptr);
    }
    if (const int signal = signalPassedOn.exchange(0); signal != 0) {
        throw EndedBySignal(signal);
    }
    if (child < 0) {
        throw std::system_error(forkError, std::generic_category(), "cannot start " + what);
    }
    return status;
}

std::vector<std::string> environmentWith(std::vector<std::string> first) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        first.emplace_back(*entry);
    }
    return first;
}

std::string thisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

}  // namespace zembrat
