#include "cli/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace zembrat {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> shell(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// What a child hands back is read from its own channel, not from what it prints, and only until
// it ends: a process it left holding the channel is not waited for.
TEST(ChildProcess, WhatAChildHandsBackIsItsChannelsUntilItEnds) {
    std::string handedBack;
    const auto started = Clock::now();
    const int status =
        runToTheEnd(shell("echo chatter; echo samples >&3; sleep 30 >/dev/null 2>&1 & exit 0"),
                    environmentWith({}), "a child", &handedBack);
    EXPECT_LT(Clock::now() - started, 10s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handedBack, "samples\n");
}

// A child silent for longer than it may be is ended and named, however long it meant to take.
TEST(ChildProcess, ASilentChildIsEndedAndNamed) {
    std::string handedBack;
    const auto started = Clock::now();
    try {
        runToTheEnd(shell("echo begun >&3; exec sleep 30"), environmentWith({}), "a sleeper",
                    &handedBack, 1s);
        ADD_FAILURE() << "it waited for the sleeper";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "a sleeper handed back nothing for 1 s, and was ended (code that never returns?)");
    }
    EXPECT_LT(Clock::now() - started, 10s);
    EXPECT_EQ(handedBack, "begun\n");
}

}  // namespace
}  // namespace zembrat
