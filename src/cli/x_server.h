#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/meter.h"
#include "primitives/line_primitive.h"

namespace zembrat {

// An X server of the sweep's own, for the entries that draw on one where the user has none:
// Xvfb on a display it picks itself (-displayfd), no TCP, admitting only holders of a random
// cookie kept in a file only this user can read. $DISPLAY and $XAUTHORITY name it to this
// process and its children. Stopped, its cookie file removed, when this ends; it ends with this
// process whatever ends it. Pinned to the sweep's CPU where it has one, as the sweep is: the
// lines it draws are timed on that CPU, wherever the machine would have run the server.
class OwnXServer {
public:
    // Starts one. Throws std::runtime_error saying why where none can be started.
    explicit OwnXServer(std::optional<int> cpu);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

private:
    void stop();

    std::string cookiePath_;
    pid_t server_ = -1;
};

// The entries that need an X display, where the user's $DISPLAY names none: the server started
// for them, kept while it lives; or, where none can be started, the entries left out, and why,
// in one line each. Counted, they are left out: the drawing is the server's, in a process of
// its own that callgrind does not count.
struct XDisplayForSweep {
    std::unique_ptr<OwnXServer> server;
    std::vector<std::string> leftOut;
};
XDisplayForSweep provideXDisplay(std::vector<PrimitiveEntry>& primitives, const Meter& meter,
                                 std::optional<int> cpu);

}  // namespace zembrat
