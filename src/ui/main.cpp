#include <QApplication>
#include <cstring>
#include <iostream>

#include "ui/form1.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: zembrat [--help | --version]\n"
    "\n"
    "Opens the Zembrat window: three buttons each draw one fixed segment thousands of times\n"
    "on an 8-bit indexed surface and show how many milliseconds that took. The window has no\n"
    "options of its own; zembrat-report runs the same measurements from the command line.\n"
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
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(zembrat::kVersion));
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zembrat.Zembrat"));
    zembrat::TForm1 Form1;
    Form1.show();
    return application.exec();
}
