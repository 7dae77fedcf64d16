// Xlib's XDrawLine on a pixmap of the X server named by $DISPLAY (the lab starts an Xvfb of
// its own where there is none): the server draws, so a batch is requests queued and flushed,
// then XSync once, as a program that draws and waits for the result. Width 0 is X's thin line;
// a wide line is the GC's line width, its dashes XSetDashes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>
#include <sys/socket.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "primitives/errors.h"
#include "primitives/library_module.h"

namespace zembrat {

namespace {

// Xlib's answer to a lost server is to end the process, after its own words: these instead,
// in the program's one line, and an end through exit(), which removes what the command was
// writing. Xlib calls exit() itself if this returns; it does not.
extern "C" int serverLost(Display* display) {
    std::fprintf(stderr, "zembrat-report: the x11 entry's X server %s went away during the sweep\n",
                 DisplayString(display));
    std::exit(EXIT_FAILURE);
}

// The process at the other end of the connection, where it is a local socket: the server.
std::optional<pid_t> serverProcess(Display* display) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.pid <= 0) {
        return std::nullopt;
    }
    return peer.pid;
}

class X11Primitive : public LinePrimitive {
public:
    X11Primitive() : display_(XOpenDisplay(nullptr)) {
        XSetIOErrorHandler(serverLost);
        if (display_ == nullptr) {
            const char* name = std::getenv("DISPLAY");
            throw PrimitiveSetUpError("X11", std::string("cannot open the display '") +
                                                 (name != nullptr ? name : "") + "'");
        }
        const int screen = DefaultScreen(display_);
        pixmap_ = XCreatePixmap(display_, RootWindow(display_, screen), kWidth, kHeight,
                                static_cast<unsigned>(DefaultDepth(display_, screen)));
        gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
        black_ = BlackPixel(display_, screen);
        white_ = WhitePixel(display_, screen);
        server_ = serverProcess(display_);
        clear();
    }
    ~X11Primitive() override {
        XFreeGC(display_, gc_);
        XFreePixmap(display_, pixmap_);
        XCloseDisplay(display_);
    }
    X11Primitive(const X11Primitive&) = delete;
    X11Primitive& operator=(const X11Primitive&) = delete;

    // The first figure of the server's schedstat: the ns it has run on a CPU.
    std::optional<double> drawingProcessCpuNs() const override {
        if (!server_) {
            return std::nullopt;
        }
        std::ifstream schedstat("/proc/" + std::to_string(*server_) + "/schedstat");
        double running = 0;
        return schedstat >> running ? std::optional(running) : std::nullopt;
    }

    void draw(const Segment& s, const Stroke& stroke) override {
        use(stroke);
        drawLine(s);
        synced();
    }
    void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) override {
        use(stroke);
        for (int i = 0; i < repetitions; ++i) {
            drawLine(segment);
        }
        synced();
    }
    void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) override {
        use(stroke);
        for (int i = 0; i < lines; ++i) {
            drawLine(segments[static_cast<std::size_t>(i) % segments.size()]);
        }
        synced();
    }
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        use(stroke);
        pathVertices(path, vertices_, [](int x, int y) {
            return XPoint{static_cast<short>(x), static_cast<short>(y)};
        });
        XDrawLines(display_, pixmap_, gc_, vertices_.data(), static_cast<int>(vertices_.size()),
                   CoordModeOrigin);
        synced();
    }

    void clear() override {
        XSetForeground(display_, gc_, white_);
        XFillRectangle(display_, pixmap_, gc_, 0, 0, kWidth, kHeight);
        XSetForeground(display_, gc_, black_);
        XSync(display_, False);
    }

    Coverage coverage() const override {
        XImage* image = XGetImage(display_, pixmap_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (image == nullptr) {
            throw PrimitiveSetUpError("X11", "the pixmap could not be read back");
        }
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                coverage.values.push_back(XGetPixel(image, x, y) == black_ ? 255 : 0);
            }
        }
        XDestroyImage(image);
        return coverage;
    }

    // The pixmap's rows lie in the X server, which says nothing of them.
    std::optional<int> pitchBytes() const override { return std::nullopt; }

private:
    // The server has drawn every line, and, where it shares this CPU, finished what follows its
    // reply, so that its work falls in this batch's time and not in the next one's.
    void synced() {
        XSync(display_, False);
        sched_yield();
    }

    // The protocol's coordinates are 16 bits, which every segment of the lab fits.
    void drawLine(const Segment& s) { XDrawLine(display_, pixmap_, gc_, s.x1, s.y1, s.x2, s.y2); }

    // Set when it changes, as a program sets its GC before the lines it draws with it.
    void use(const Stroke& stroke) {
        if (stroke == stroke_) {
            return;
        }
        stroke_ = stroke;
        constexpr std::array<int, 3> kCaps{CapButt, CapProjecting, CapRound};
        constexpr std::array<int, 3> kJoins{JoinMiter, JoinRound, JoinBevel};
        // Width 0 is the thin line; width 1 is the wide-line code at one pixel.
        XSetLineAttributes(display_, gc_,
                           stroke.isWide() ? static_cast<unsigned>(stroke.width) : 0U,
                           stroke.dashes.empty() ? LineSolid : LineOnOffDash,
                           kCaps[static_cast<std::size_t>(stroke.cap)],
                           kJoins[static_cast<std::size_t>(stroke.join.value_or(Join::Miter))]);
        if (!stroke.dashes.empty()) {
            const std::vector<char> dashes(stroke.dashes.begin(), stroke.dashes.end());
            XSetDashes(display_, gc_, 0, dashes.data(), static_cast<int>(dashes.size()));
        }
    }

    Display* display_;
    Pixmap pixmap_ = 0;
    std::optional<pid_t> server_;
    GC gc_ = nullptr;
    unsigned long black_ = 0;
    unsigned long white_ = 0;
    Stroke stroke_;
    std::vector<XPoint> vertices_;
};

}  // namespace

std::vector<PrimitiveEntry> x11Entries() {
    // Any width, X's three caps and dash lists; the server clips.
    Capabilities can = strokerCapabilities(false);
    can.pixelBytes = 4;
    can.ownRows = true;
    return {{{"x11", PrimitiveKind::Library, "libX11 " ZEMBRAT_X11_VERSION, can, "", true},
             [](const RowPitch&) { return std::make_unique<X11Primitive>(); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::x11Entries);
