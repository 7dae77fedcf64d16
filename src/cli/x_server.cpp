#include "cli/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "cli/output_file.h"
#include "measure/context.h"
#include "measure/printable.h"
#include "support/child.h"

namespace zembrat {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr std::size_t kCookieBytes = 16;

// An Xauthority entry, as Xau writes one: the family in two bytes, big-endian, then each field
// as its length in two bytes and its bytes.
std::string authorityEntry(std::uint16_t family, const std::string& name, const std::string& data) {
    const auto counted = [](const std::string& field) {
        return std::string{static_cast<char>(field.size() >> 8), static_cast<char>(field.size())} +
               field;
    };
    return std::string{static_cast<char>(family >> 8), static_cast<char>(family & 0xFF)} +
           counted("") + counted("") + counted(name) + counted(data);
}

// The cookie file removed now, and no longer by the ending-signal handlers.
void removeCookie(const std::string& path) {
    unlink(path.c_str());
    keepOnEndingSignal(path);
}

// A file only this user can read, holding a random MIT-MAGIC-COOKIE-1 for every display
// (family "wild"): the server reads it at start, and Xlib finds it by $XAUTHORITY.
std::string writeCookie() {
    constexpr std::uint16_t kAnyDisplay = 0xFFFF;
    std::string path = (std::filesystem::temp_directory_path() / "zembrat-xauth-XXXXXX").string();
    const int descriptor = mkstemp(path.data());  // 0600
    if (descriptor < 0) {
        throw std::runtime_error(std::string("cannot make a file for its cookie: ") +
                                 std::strerror(errno));
    }
    removeOnEndingSignal(path);
    std::random_device random;
    std::string cookie(kCookieBytes, '\0');
    for (char& byte : cookie) {
        byte = static_cast<char>(random());
    }
    const std::string entry = authorityEntry(kAnyDisplay, "MIT-MAGIC-COOKIE-1", cookie);
    const bool written =
        write(descriptor, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    if (close(descriptor) != 0 || !written) {
        removeCookie(path);
        throw std::runtime_error("cannot write its cookie to " + path);
    }
    return path;
}

// In the child: the server, its chatter dropped, its display number written to the descriptor.
[[noreturn]] void runServer(int displayFd, const std::string& cookiePath) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const std::string fd = std::to_string(displayFd);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-auth",
           cookiePath.c_str(), "-screen", "0", "64x64x24", static_cast<char*>(nullptr));
    _exit(127);
}

// The display number the server writes once it listens, or nothing where it ends first.
std::string displayNumberFrom(int descriptor) {
    std::string number;
    char c = 0;
    pollfd ready{descriptor, POLLIN, 0};
    while (poll(&ready, 1, kStartTimeoutMs) == 1 && read(descriptor, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    return number;
}

}  // namespace

OwnXServer::OwnXServer(std::optional<int> cpu) : cookiePath_(writeCookie()) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        removeCookie(cookiePath_);
        throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(errno));
    }
    server_ = startChild([&]() -> int {
        // A group of its own: a Ctrl-C at the terminal is the sweep's to handle, which ends
        // the server when it is done, not the server's.
        setpgid(0, 0);
        if (cpu) {
            try {
                pinToCpu(*cpu);
            } catch (const std::system_error&) {  // the sweep, pinned there, has said so already
            }
        }
        const int displayFd = dup(ends[1]);  // without close-on-exec, for the server
        runServer(displayFd, cookiePath_);
    });
    close(ends[1]);
    const std::string number = server_ > 0 ? displayNumberFrom(ends[0]) : "";
    close(ends[0]);
    if (number.empty()) {
        stop();
        throw std::runtime_error("no Xvfb could be started (is it installed?)");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("XAUTHORITY", cookiePath_.c_str(), 1);
}

OwnXServer::~OwnXServer() {
    stop();
}

void OwnXServer::stop() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitForEnd(server_);
        server_ = -1;
        unsetenv("DISPLAY");
        unsetenv("XAUTHORITY");
    }
    if (!cookiePath_.empty()) {
        removeCookie(cookiePath_);
        cookiePath_.clear();
    }
}

namespace {

// Leaves out the entries that need X, each said in one line.
void leaveOutX(std::vector<PrimitiveEntry>& primitives, std::vector<std::string>& leftOut,
               const std::string& why) {
    for (const PrimitiveEntry& entry : primitives) {
        if (entry.info.needsXDisplay) {
            leftOut.push_back(entry.info.name + ": " + why);
        }
    }
    std::erase_if(primitives, [](const PrimitiveEntry& entry) { return entry.info.needsXDisplay; });
}

// Whether a display on this machine (":0", ":0.1", "unix:0") answers on its socket; a display
// on another host is taken to. A server gone (a stale $DISPLAY) is as good as none.
bool displayAnswers(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    const std::string host = display.substr(0, colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || !(host.empty() || host == "unix")) {
        return true;
    }
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() ||
        !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return true;  // Xlib's to judge
    }
    const std::string path = "/tmp/.X11-unix/X" + number;
    // The socket's file, then the abstract name Xorg and Xvfb also listen on.
    for (const bool abstract : {false, true}) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            return true;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                                   (abstract ? 1 : 0));
        const bool answered = connect(socket, reinterpret_cast<sockaddr*>(&address), length) == 0;
        close(socket);
        if (answered) {
            return true;
        }
    }
    return false;
}

}  // namespace

XDisplayForSweep provideXDisplay(std::vector<PrimitiveEntry>& primitives, const Meter& meter,
                                 std::optional<int> cpu) {
    XDisplayForSweep display;
    if (std::ranges::none_of(primitives, &PrimitiveInfo::needsXDisplay, &PrimitiveEntry::info)) {
        return display;
    }
    if (!meter.varies()) {
        leaveOutX(primitives, display.leftOut,
                  "its lines are drawn by the X server, a process of its own that callgrind does "
                  "not count");
        return display;
    }
    const char* named = std::getenv("DISPLAY");
    const std::string userDisplay = named != nullptr ? named : "";
    if (!userDisplay.empty() && displayAnswers(userDisplay)) {
        return display;
    }
    try {
        display.server = std::make_unique<OwnXServer>(cpu);
    } catch (const std::runtime_error& error) {
        leaveOutX(primitives, display.leftOut,
                  (userDisplay.empty()
                       ? std::string("no X display ($DISPLAY is unset)")
                       : "no X display ($DISPLAY " + printable(userDisplay, 40) + " answers not)") +
                      ", and " + error.what());
    }
    return display;
}

}  // namespace zembrat
