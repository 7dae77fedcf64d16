#pragma once

#include <string>
#include <vector>

namespace zembrat {

// Runs a program with these words (the first its path) and this environment, and waits for
// it, passing on the signals that would end this process, so that it never outlives this one
// nor is left behind as an orphan; it is also told to end if this process dies without a word
// (SIGKILL). Where output is given, the child's standard output is read into it; otherwise it
// writes to this process's. Returns its wait status. Throws std::system_error where it cannot
// be started; what is named says what the child was for.
int runToTheEnd(std::vector<std::string> words, std::vector<std::string> environment,
                const std::string& what, std::string* output = nullptr);

// This process's own environment, as runToTheEnd takes it, after the entries given first.
std::vector<std::string> environmentWith(std::vector<std::string> first);

// The path of this program, to run it again.
std::string thisProgram();

}  // namespace zembrat
