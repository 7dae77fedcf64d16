#include "lab/plugin_check.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "lab/accuracy.h"
#include "lab/pixel_survey.h"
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

// What the child was doing, where the parent reads it after the child is gone.
struct Doing {
    bool drawing = false;  // else making the entry's state
    Segment segment{};
    bool done = false;  // every segment drawn: an end before that is the plugin's doing

    std::string text() const { return drawing ? "drawing " + segmentText(segment) : "starting"; }
};

// The child: each segment written where the parent can read it, then drawn. A fault ends it
// by its signal, whatever handler this process had for it (a sanitizer's, say).
[[noreturn]] void drawEach(const PrimitiveEntry& entry, const std::vector<Segment>& segments,
                           Doing* doing) {
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        std::signal(fault, SIG_DFL);
    }
    const auto line = entry.make();
    const Stroke stroke = entry.info.capabilities.plainStroke();
    doing->drawing = true;
    for (const Segment& s : segments) {
        doing->segment = s;
        line->clear();
        line->draw(s, stroke);
    }
    doing->done = true;
    _exit(0);
}

}  // namespace

void tryApart(const PrimitiveEntry& entry) {
    const std::vector<Segment> segments = segmentsToTry(entry.info.capabilities);
    const std::string what = entry.info.name + " ('" + entry.info.pluginPath + "')";
    void* shared =
        mmap(nullptr, sizeof(Doing), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        throw PluginFault("cannot try " + what + ": " + std::strerror(errno));
    }
    auto* doing = new (shared) Doing{};
    const pid_t child = startChild(
        [&] {
            drawEach(entry, segments, doing);
            return 0;
        },
        SIGKILL);
    const int status = child > 0 ? waitForEnd(child) : 0;
    const Doing last = *doing;
    munmap(shared, sizeof(Doing));
    if (child < 0) {
        throw PluginFault("cannot try " + what + ": " + std::strerror(errno));
    }
    if (WIFSIGNALED(status)) {
        throw PluginFault(what + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ") " + last.text());
    }
    if (WEXITSTATUS(status) != 0 || !last.done) {
        throw PluginFault(what + " ended its process (status " +
                          std::to_string(WEXITSTATUS(status)) + ") " + last.text());
    }
}

}  // namespace zembrat
