#include "cli/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/output_file.h"
#include "support/child.h"
#include "support/exit_status.h"

extern char** environ;

namespace zembrat {

namespace {

// The folder this program started in, held from before main: a child starts there, whatever
// code run since (a plugin's set-up) did to the working folder, so that the paths of the
// command line it is given name what they named.
const int startingFolder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);

// The child running now, for the handlers that pass signals on to it, and the last signal
// passed on, which ends this process too once the child has ended.
std::atomic<pid_t> runningChild{0};
std::atomic<int> signalPassedOn{0};

extern "C" void passOn(int signal) {
    signalPassedOn = signal;
    if (const pid_t child = runningChild.load(); child > 0) {
        kill(child, signal);
        kill(child, SIGCONT);  // a stopped child takes it only once it runs again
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

// Reads what is there to read now; false once the writers have closed it, or on an error.
bool readAvailable(int descriptor, std::string& output) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return got < 0 && errno == EAGAIN;
        }
    }
}

// What the child hands back, read as it comes, and its wait status once it has ended. What it
// left in the channel is read then; a process it started that still holds the channel open is
// not waited for. None where it was silent for longer than it may be, and was ended.
std::optional<int> readUntilEnd(pid_t child, int descriptor, std::string& output,
                                std::optional<std::chrono::seconds> silentAtMost) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    constexpr auto kLookEvery = std::chrono::milliseconds(50);
    bool open = true;
    const std::optional<int> status = waitUnlessStalled(child, silentAtMost, [&] {
        if (!open) {  // closed by the child while it goes on: nothing more will come
            std::this_thread::sleep_for(kLookEvery);
            return false;
        }
        pollfd channel{descriptor, POLLIN, 0};
        const std::size_t before = output.size();
        if (poll(&channel, 1, static_cast<int>(kLookEvery.count())) > 0) {
            open = readAvailable(descriptor, output);
        }
        return output.size() > before;
    });
    if (status) {
        readAvailable(descriptor, output);
    }
    return status;
}

// The child's channel for what it hands back, both ends closed on exec but the one it is given.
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

// In the child: the channel's end at kHandBackDescriptor, kept open across exec, and standard
// output sent to standard error.
bool handingBackOn(int writeEnd) {
    const bool there = writeEnd == kHandBackDescriptor
                           ? fcntl(writeEnd, F_SETFD, 0) == 0
                           : dup2(writeEnd, kHandBackDescriptor) == kHandBackDescriptor;
    return there && dup2(STDERR_FILENO, STDOUT_FILENO) == STDOUT_FILENO;
}

}  // namespace

EndedBySignal::EndedBySignal(int signal)
    : std::runtime_error("ended by signal " + std::to_string(signal) + " (" + strsignal(signal) +
                         ")"),
      signal_(signal) {}

int runToTheEnd(std::vector<std::string> words, std::vector<std::string> environment,
                const std::string& what, std::string* handedBack,
                std::optional<std::chrono::seconds> silentAtMost) {
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    std::optional<OutputPipe> channel;
    if (handedBack != nullptr) {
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
    const pid_t child = startChild(
        [&] {
            for (const int signal : passedOn) {
                std::signal(signal, SIG_DFL);
            }
            // The folder first: its descriptor may be the one the channel takes.
            if ((startingFolder >= 0 && fchdir(startingFolder) != 0) ||
                (channel && !handingBackOn(channel->writeEnd()))) {
                return kExitFailure;
            }
            execve(argv[0], argv.data(), envp.data());
            return kExitFailure;
        },
        // A child that hands back writes no file of its own: nothing to clean up.
        handedBack != nullptr ? SIGKILL : SIGTERM);
    const int forkError = errno;
    runningChild = child;
    std::optional<int> status = 0;
    if (channel && child > 0) {
        channel->closeEnd(1);
        status = readUntilEnd(child, channel->readEnd(), *handedBack, silentAtMost);
    } else if (child > 0) {
        status = waitForEnd(child);
    }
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
    if (!status) {
        throw std::runtime_error(what + " handed back nothing for " +
                                 std::to_string(silentAtMost->count()) +
                                 " s, and was ended (code that never returns?)");
    }
    return *status;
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
