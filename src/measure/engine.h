#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "measure/preemption.h"

namespace zembrat {

// Measuring in one process or in several, one after another: the one engine the run and the
// sweep share. Each measures a list of tasks round after round; what the rounds gave comes back
// here in one shape, whether measured in this process or handed back by measuring processes,
// and is pooled process after process.

// What the rounds gave one task.
struct TaskSamples {
    std::vector<double> samples;  // one a measured round, process after process
    // The speed reference's ns timed beside the task, one a measured round; empty where none
    // was timed.
    std::vector<double> referenceNs;
    // What one sample covers (the lines of a sweep's batch, 1 for a run); pooled, the median
    // over the processes, each of which calibrated its own.
    int batchSize = 1;
    // Its own batches, warm-up and all: how many the scheduler took the CPU from, and reran.
    BatchTally batches{};
};

struct RoundSamples {
    std::vector<TaskSamples> tasks;  // in the order the plan gave them
    // The measured rounds of each process that ran, in turn.
    std::vector<std::size_t> roundsByProcess;
    BatchTally batches;
};

// Where the rounds run: here, or in this many measuring processes one after another. Apart
// asks for measuring processes even where one would do: code that might end its process is
// then timed in another, where its ending is seen and named.
// Shares, where given, make the processes divide the tasks instead: one process for each share,
// which measures that many of them, those after the earlier shares', and nothing else.
struct ProcessPlan {
    std::size_t processes = 1;
    bool apart = false;
    std::vector<std::size_t> shares{};

    bool inMeasuringProcesses() const { return processes > 1 || apart || !shares.empty(); }
};

// Starts this many measuring processes of the same command and returns what each handed
// back: the command's to do, which knows how to start itself.
using StartProcesses = std::function<std::vector<std::string>(std::size_t count)>;

// The samples of every process of the plan, pooled: those measured here, or those the
// measuring processes handed back, read for the plan's tasks. Throws std::runtime_error where
// one handed back anything else, and what measuring or starting throws.
RoundSamples measuredAcross(const ProcessPlan& plan, std::size_t tasks,
                            const std::function<RoundSamples()>& measureHere,
                            const StartProcesses& start);

// The samples of several processes of the same tasks as one, process after process.
RoundSamples pooled(const std::vector<RoundSamples>& processes);
// The samples of processes that divided the tasks as one, their tasks in turn. Throws
// std::runtime_error unless each measured as many rounds.
RoundSamples joined(const std::vector<RoundSamples>& processes);

// What a measuring process hands back to the one that started it, as text.
std::string handBackText(const RoundSamples& samples);
// The samples read back, for as many tasks as were planned. Throws std::runtime_error where the
// text holds anything else: a process's word is not taken further than it could be true.
RoundSamples samplesHandedBack(const std::string& text, std::size_t tasks);

// The speed reference's ns, round by round over every task timed beside it.
std::vector<std::vector<double>> referenceByRound(const RoundSamples& samples);

}  // namespace zembrat
