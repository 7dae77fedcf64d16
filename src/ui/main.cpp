#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/extended_precision.h"
#include "ui/form1.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: zembrat [--help | --version | Qt's own options]\n"
    "\n"
    "Opens the Zembrat window: three buttons each draw one fixed segment thousands of times\n"
    "on an 8-bit indexed surface and show how many milliseconds that took. The window has no\n"
    "options of its own; zembrat-report runs the same measurements from the command line.\n"
    "Qt's own options (-platform, -style, -display...) work as Qt documents them.\n"
    "\n"
    "  -h, --help     print this text\n"
    "  --version      print the version\n";

// Answers --help and --version before Qt needs a display; false when the window should open.
bool answeredInformation(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "zembrat " << zembrat::kVersion << '\n';
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return true;
        }
    }
    return false;
}

// Qt ends the process with a fatal message when no platform plugin can start, as when there is
// no display. While the application starts, its messages are held back: a fatal one becomes one
// plain line and exit status 1, the others are shown once it has started.
std::vector<std::string> heldMessages;
// Whether Qt's -platform or -display option was given, which name a display as DISPLAY does.
bool displayAsked = false;

// Why the window cannot open: no display at all, or Qt's first word on the one it was given
// ("could not connect to display :99", "Could not find the Qt platform plugin ...").
std::string whyNoWindow() {
    const bool displayGiven = std::getenv("DISPLAY") != nullptr ||
                              std::getenv("WAYLAND_DISPLAY") != nullptr ||
                              std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!displayGiven && !displayAsked) {
        return "no display: the window cannot open here (set DISPLAY or WAYLAND_DISPLAY)";
    }
    if (heldMessages.empty()) {
        return "the window cannot open on this display";
    }
    std::string reason = heldMessages.front();
    reason = reason.substr(0, reason.find('\n'));
    return reason + ": the window cannot open";
}

void holdDuringStartUp(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::cerr << "zembrat: " << whyNoWindow() << "; zembrat-report runs headless\n";
        std::_Exit(1);
    }
    heldMessages.push_back(message.toStdString());
}

void showHeldMessages() {
    qInstallMessageHandler(nullptr);
    for (const std::string& message : heldMessages) {
        std::cerr << message << '\n';
    }
    heldMessages.clear();
}

// Qt's own options, as QGuiApplication, QApplication and the X11 platform document them: those
// that take a value (as the next argument, or after '='), and those that stand alone. Qt takes
// each with one dash or two.
constexpr std::array<std::string_view, 15> kQtOptionsWithValues{
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title",   "visual"};
constexpr std::array<std::string_view, 6> kQtFlags{"reverse", "widgetcount", "nograb",
                                                   "dograb",  "sync",        "qmljsdebugger"};

// The first argument that is neither Qt's nor the value of one of Qt's options; none where
// every one is. Asked before Qt connects to a display, so that a mistyped argument is a usage
// error whether or not a display is there.
std::optional<std::string_view> unknownArgument(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!argument.starts_with('-')) {
            return argument;
        }
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool takesValue =
            std::ranges::find(kQtOptionsWithValues, name) != kQtOptionsWithValues.end();
        if (!takesValue && std::ranges::find(kQtFlags, name) == kQtFlags.end()) {
            return argv[i];
        }
        i += takesValue && equals == std::string_view::npos ? 1 : 0;
    }
    return std::nullopt;
}

// What Qt leaves of the arguments once it has taken its own: one of Qt's options that this
// platform does not take (-display without X11) is still one the window does not know.
std::optional<std::string_view> leftByQt(int argc, char* argv[]) {
    return argc > 1 ? std::optional<std::string_view>(argv[1]) : std::nullopt;
}

bool refusedUnknown(const std::optional<std::string_view>& argument) {
    if (!argument) {
        return false;
    }
    std::cerr << "zembrat: unknown argument '" << *argument
              << "'; the window takes only --help, --version and Qt's own options\n";
    return true;
}

// Qt leaves controls unpainted on a screen scaled below one (a plain button shows as much): the
// window at its natural size is the nearest it draws whole. A factor that is no number, or
// beyond any screen (Qt maps no window at 0 or nan, and one tens of thousands of pixels wide at
// 1000), is refused the same way.
void keepScaleFactorSane() {
    constexpr double kLargest = 8;  // the designed window 4296 pixels wide: an 8K screen's
    const QString text = qEnvironmentVariable("QT_SCALE_FACTOR");
    if (text.isEmpty()) {
        return;
    }
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    if (isNumber && factor > 0 && factor < 1) {
        std::cerr << "zembrat: Qt cannot draw the window's controls at QT_SCALE_FACTOR " << factor
                  << "; drawing it at 1\n";
    } else if (!isNumber || !std::isfinite(factor) || factor <= 0 || factor > kLargest) {
        std::string shown =
            text.left(40).toStdString();  // bounded, and no escape reaches the terminal
        std::ranges::replace_if(
            shown, [](char c) { return c < ' ' || c == '\x7f'; }, '?');
        std::cerr << "zembrat: QT_SCALE_FACTOR '" << shown << "' is not a scale from 1 to "
                  << kLargest << "; drawing the window at 1\n";
    } else {
        return;
    }
    qputenv("QT_SCALE_FACTOR", "1");
}

QIcon applicationIcon() {
    QIcon icon;
    for (const char* size : {"48", "128", "256"}) {
        icon.addFile(QStringLiteral(":/icons/zembrat-%1.png").arg(QLatin1String(size)));
    }
    return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredInformation(argc, argv)) {
        return std::cout.flush() ? 0 : 1;
    }
    if (refusedUnknown(unknownArgument(argc, argv))) {
        return 2;
    }
    displayAsked = std::any_of(argv + 1, argv + argc, [](std::string_view argument) {
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        const std::string_view name = argument.substr(0, argument.find('='));
        return name == "platform" || name == "display";
    });
    keepScaleFactorSane();
    qInstallMessageHandler(holdDuringStartUp);
    QApplication application(argc, argv);
    showHeldMessages();
    if (refusedUnknown(leftByQt(argc, argv))) {
        return 2;
    }
    // Checked once the platform's libraries are loaded, since one of them may have lowered it.
    if (!zembrat::x87PrecisionIsExtended()) {
        std::cerr << "zembrat: " << zembrat::kLoweredPrecisionMessage << '\n';
        return 1;
    }
    QApplication::setApplicationVersion(QString::fromLatin1(zembrat::kVersion));
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zembrat.Zembrat"));
    zembrat::TForm1 Form1;
    Form1.show();
    return application.exec();
}
