#include "cli/processes.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/child_process.h"
#include "cli/counting.h"
#include "cli/output_file.h"
#include "cli/session.h"
#include "cli/usage_error.h"

namespace zembrat {

namespace {

namespace fs = std::filesystem;

// Before the label of what a crashed measuring process was timing, in what it hands back.
constexpr std::string_view kCrashedIn = "\ncrashed measuring ";

std::optional<std::size_t> wholeNumber(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value)
                                                                    : std::nullopt;
}

// Whether the parent runs this same program: a measuring process is started by its command
// alone, never by a user's shell that happens to set the variable.
bool startedByThisProgram() {
    std::error_code error;
    const fs::path parent = fs::read_symlink("/proc/" + std::to_string(getppid()) + "/exe", error);
    return !error && parent == fs::read_symlink("/proc/self/exe", error) && !error;
}

// What a process handed back after the newlines that said it was still at work.
std::string_view withoutHeartbeats(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of('\n'), text.size()));
}

extern "C" void handBackTheCrash(int signal) {
    // Only what a signal handler may do: write(2) of bytes already there.
    const char* label = taskBeingTimed();
    if (*label != '\0') {
        [[maybe_unused]] ssize_t wrote =
            write(kHandBackDescriptor, kCrashedIn.data(), kCrashedIn.size());
        wrote = write(kHandBackDescriptor, label, std::strlen(label));
        wrote = write(kHandBackDescriptor, "\n", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What a crashed process was measuring, as it handed it back; empty where it said nothing.
std::string crashedIn(const std::string& handedBack) {
    const std::size_t at = handedBack.rfind(kCrashedIn);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t from = at + kCrashedIn.size();
    return " measuring " + handedBack.substr(from, handedBack.find('\n', from) - from);
}

// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) hands back what was being timed before
// the process ends by its signal.
void handBackCrashes() {
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        std::signal(fault, handBackTheCrash);
    }
}

// The progress told, and a heartbeat handed back after a piece timed where the last is
// kHeartbeat old.
Progress withHeartbeat(Progress progress) {
    using SteadyClock = std::chrono::steady_clock;
    return [progress = std::move(progress),
            last = SteadyClock::time_point{}](const ProgressState& state) mutable {
        progress(state);
        if (const SteadyClock::time_point now = SteadyClock::now(); now - last >= kHeartbeat) {
            last = now;
            handBack("\n");
        }
    };
}

// The command's progress, not this process's alone: the processes still to come each taken to
// last as long as this one will.
Progress acrossProcesses(Progress progress, ProcessPlace place) {
    return [progress = std::move(progress), place](const ProgressState& state) {
        const double toCome = static_cast<double>(place.count - place.index - 1);
        const double thisOne = state.secondsLeft / std::max(1e-9, 1 - state.fractionDone);
        ProgressState whole = state;
        whole.fractionDone = (static_cast<double>(place.index) + state.fractionDone) /
                             static_cast<double>(place.count);
        whole.secondsLeft = state.secondsLeft + toCome * thisOne;
        progress(whole);
    };
}

}  // namespace

std::optional<ProcessPlace> measuringProcessPlace() {
    const char* value = std::getenv(kMeasuringProcessVariable);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string_view text(value);
    const std::size_t slash = text.find('/');
    const std::optional<std::size_t> number = wholeNumber(text.substr(0, slash));
    const std::optional<std::size_t> count =
        slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(slash + 1));
    if (!number || !count || *number < 1 || *number > *count) {
        throw UsageError(std::string(kMeasuringProcessVariable) +
                         " is set, but not to K/N as a measuring process's is: unset it");
    }
    struct stat channel {};
    if (!startedByThisProgram() || fstat(kHandBackDescriptor, &channel) != 0 ||
        !S_ISFIFO(channel.st_mode)) {
        throw UsageError(std::string(kMeasuringProcessVariable) +
                         " is set, but only zembrat-report sets it, for its own measuring "
                         "processes: unset it");
    }
    return ProcessPlace{*number - 1, *count};
}

void handBack(std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = write(kHandBackDescriptor, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            throw WriteError(std::string("cannot hand the samples back: ") + std::strerror(errno));
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

std::vector<std::string> runMeasuringProcesses(std::span<const std::string> arguments,
                                               std::size_t count,
                                               const std::optional<CountedApart>& apart,
                                               const std::vector<std::string>& variables) {
    std::vector<std::string> outputs(count);
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        if (apart && apart->progress) {
            const double done = static_cast<double>(i) / static_cast<double>(count);
            const double tookS =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            apart->progress({1, 0, 1, "counting " + apart->entries.at(i), done,
                             i == 0 ? 0 : tookS / done * (1 - done)});
        }
        std::vector<std::string> words{thisProgram()};
        const std::span<const std::string> own = apart ? apart->arguments.at(i) : arguments;
        words.insert(words.end(), own.begin(), own.end());
        const std::string place = ProcessPlace{i, count}.text();
        const std::string what = "measuring process " + place;
        std::vector<std::string> environment = variables;
        environment.push_back(std::string(kMeasuringProcessVariable) + '=' + place);
        environment = environmentWith(std::move(environment));
        const int status =
            apart ? runUnderCallgrind(apart->counter, std::move(words), std::move(environment),
                                      what, &outputs[i], kSilentAtMost)
                  : runToTheEnd(std::move(words), std::move(environment), what, &outputs[i],
                                kSilentAtMost);
        const std::string_view said = withoutHeartbeats(outputs[i]);
        if (WIFSIGNALED(status)) {
            throw RunError(what + " was ended by signal " + std::to_string(WTERMSIG(status)) +
                           " (" + strsignal(WTERMSIG(status)) + ")" + crashedIn(outputs[i]));
        }
        if (said == kSaidWhy) {
            throw ProcessFailed();
        }
        // Its own failures it says; any other way of ending, a measured plugin's exit()
        // among them, is not its command's to pass on as a status of its own.
        if (WEXITSTATUS(status) != 0 || said.empty()) {
            throw RunError(what + " ended with status " + std::to_string(WEXITSTATUS(status)) +
                           " before it handed back its samples");
        }
    }
    return outputs;
}

StartProcesses measuringProcesses(std::span<const std::string> arguments,
                                  std::optional<CountedApart> apart,
                                  std::vector<std::string> environment) {
    return [arguments, apart = std::move(apart),
            environment = std::move(environment)](std::size_t count) {
        return runMeasuringProcesses(arguments, count, apart, environment);
    };
}

std::optional<std::chrono::steady_clock::time_point> measuringDeadline() {
    const char* value = std::getenv(kDeadlineVariable);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::size_t> ns = wholeNumber(value);
    if (!ns) {
        throw UsageError(std::string(kDeadlineVariable) +
                         " is set, but not to a time as a measuring process's is: unset it");
    }
    return std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(static_cast<std::int64_t>(*ns)));
}

std::string deadlineVariable(std::chrono::steady_clock::time_point deadline) {
    return std::string(kDeadlineVariable) + '=' +
           std::to_string(
               std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch())
                   .count());
}

int measureAsProcess(ProcessPlace place, bool showProgress, std::ostream& err,
                     const std::function<RoundSamples(const Progress&)>& measure) {
    ProgressDisplay display(showProgress, err, "process " + place.text() + ": ");
    handBackCrashes();
    const RoundSamples samples = measure(withHeartbeat(acrossProcesses(display.progress(), place)));
    display.done();
    handBack(handBackText(samples));
    return 0;
}

}  // namespace zembrat
