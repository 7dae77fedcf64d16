#include "lab/plugin_check.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "lab/accuracy.h"
#include "lab/pixel_survey.h"
#include "primitives/plugin_line.h"
#include "support/child.h"

namespace zembrat {

namespace {

// The raster's middle, where every survey segment (up to 400 px each way) lies inside.
constexpr int kMiddle = LinePrimitive::kWidth / 2;

// What the accuracy check draws: its own segments, and the survey's placed in the raster,
// each both ways, of those the entry can draw.
std::vector<Segment> segmentsToTry(const Capabilities& can) {
    std::vector<Segment> all{accuracySegment()};
    for (const Segment& s : octantSegments()) {
        all.push_back(s);
    }
    for (const Segment& s : surveySegments()) {
        all.push_back({s.x1 + kMiddle, s.y1 + kMiddle, s.x2 + kMiddle, s.y2 + kMiddle});
    }
    std::vector<Segment> tried;
    for (const Segment& s : all) {
        for (const Segment& way : {s, reversed(s)}) {
            if (can.draws(way)) {
                tried.push_back(way);
            }
        }
    }
    return tried;
}

std::string segmentText(const Segment& s) {
    return "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
           ", " + std::to_string(s.y2) + ")";
}

// What the child was doing, where the parent reads it after the child is gone or stuck.
struct Doing {
    volatile int step = 0;  // rises with each thing done, so that the parent sees it at work
    bool drawing = false;   // else loading the plugin or making the entry's state
    Segment segment{};
    bool done = false;  // all of it: an end before that is the plugin's doing

    std::string text() const { return drawing ? "drawing " + segmentText(segment) : "starting"; }
};

// The child: each segment written where the parent can read it, then drawn. A fault ends it
// by its signal, whatever handler this process had for it (a sanitizer's, say).
[[noreturn]] void drawEach(const PrimitiveEntry& entry, const RowPitch& pitch,
                           const std::vector<Segment>& segments, Doing* doing) {
    const auto line = entry.make(pitch);
    const Stroke stroke = entry.info.capabilities.plainStroke();
    doing->drawing = true;
    for (const Segment& s : segments) {
        doing->segment = s;
        doing->step = doing->step + 1;
        line->clear();
        line->draw(s, stroke);
    }
    doing->done = true;
    _exit(0);
}

// The child's wait status once it ends; none where it made no step for kStepAtMostS, and was
// ended.
std::optional<int> endOrStall(pid_t child, const Doing& doing) {
    int lastStep = doing.step;
    return waitUnlessStalled(child, std::chrono::seconds(kStepAtMostS), [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int step = doing.step;
        const bool stepped = step != lastStep;
        lastStep = step;
        return stepped;
    });
}

// Runs work in a child over a shared Doing, and watches it: ended by a signal, ended before it
// was done, or stuck on one step for longer than kStepAtMostS, each a PluginFault naming what.
void watchedApart(const std::string& what, const std::function<void(Doing*)>& work) {
    void* shared =
        mmap(nullptr, sizeof(Doing), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        throw PluginFault("cannot try " + what + ": " + std::strerror(errno));
    }
    auto* doing = new (shared) Doing{};
    const pid_t child = startChild(
        [&] {
            for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
                std::signal(fault, SIG_DFL);
            }
            work(doing);
            return 0;
        },
        SIGKILL);
    const int startError = errno;
    std::optional<int> status = child > 0 ? endOrStall(child, *doing) : 0;
    const Doing last = *doing;
    munmap(shared, sizeof(Doing));
    if (child < 0) {
        throw PluginFault("cannot try " + what + ": " + std::strerror(startError));
    }
    if (!status) {
        throw PluginFault(what + " made no progress for " + std::to_string(kStepAtMostS) + " s " +
                          last.text() + ", and was ended");
    }
    if (WIFSIGNALED(*status)) {
        throw PluginFault(what + " was ended by signal " + std::to_string(WTERMSIG(*status)) +
                          " (" + strsignal(WTERMSIG(*status)) + ") " + last.text());
    }
    if (WEXITSTATUS(*status) != 0 || !last.done) {
        throw PluginFault(what + " ended its process (status " +
                          std::to_string(WEXITSTATUS(*status)) + ") " + last.text());
    }
}

}  // namespace

void tryLoadingApart(const std::string& path) {
    watchedApart("plugin '" + path + "'", [&path](Doing* doing) {
        try {
            loadPlugin(path, StandardOutput::Results).make(RowPitch{}).reset();
        } catch (const PluginError&) {
            // What is wrong with it is the command's to say, once it loads it itself.
        }
        doing->done = true;
    });
}

void tryApart(const PrimitiveEntry& entry, const RowPitch& pitch) {
    const std::vector<Segment> segments = segmentsToTry(entry.info.capabilities);
    watchedApart(entry.info.name + " ('" + entry.info.pluginPath + "')",
                 [&](Doing* doing) { drawEach(entry, pitch, segments, doing); });
}

}  // namespace zembrat
