#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembrat {

// A signal that would have ended this process came while it waited for a child, and was passed
// on to the child: once what the process holds is cleaned up, it ends by that signal.
class EndedBySignal : public std::runtime_error {
public:
    explicit EndedBySignal(int signal);
    int signal() const { return signal_; }

private:
    int signal_;
};

// The descriptor on which a child hands back what runToTheEnd reads: a channel of its own, so
// that nothing the child's code prints (a plugin's, say) is taken for its results.
inline constexpr int kHandBackDescriptor = 3;

// Runs a program with these words (the first its path) and this environment, and waits for
// it, passing on the signals that would end this process, so that it never outlives this one
// nor is left behind as an orphan (and throws EndedBySignal once the child has ended); it is
// also told to end if this process dies without a word (SIGKILL). It starts in the folder this
// program started in. Where handedBack is given,
// what the child writes on kHandBackDescriptor is read into it until the child ends (not until
// every process that inherited the channel closes it), and the child's standard output goes to
// its standard error; otherwise it writes to this process's. Returns its wait status. Throws
// std::system_error where it cannot be started; what is named says what the child was for.
// Where silentAtMost is given too, a child that hands back nothing for that long is ended
// (SIGKILL), and std::runtime_error says so, naming it: code that never returns (a plugin's
// loop) cannot hold this process forever.
int runToTheEnd(std::vector<std::string> words, std::vector<std::string> environment,
                const std::string& what, std::string* handedBack = nullptr,
                std::optional<std::chrono::seconds> silentAtMost = std::nullopt);

// This process's own environment, as runToTheEnd takes it, after the entries given first.
std::vector<std::string> environmentWith(std::vector<std::string> first);

// The path of this program, to run it again.
std::string thisProgram();

}  // namespace zembrat
