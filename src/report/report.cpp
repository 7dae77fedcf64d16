#include "report/report.h"

#include <QImage>
#include <QSaveFile>
#include <filesystem>

#include "report/measurement.h"
#include "report/options.h"
#include "report/output.h"
#include "ui/surface_image.h"
#include "version.h"

namespace zembrat {

namespace {

class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file is written beside the target and renamed over it, which would replace a device,
// a FIFO or a folder with a regular file: only a regular file, or nothing, may be there.
void refuseSpecialFile(const std::string& path) {
    if (path.empty()) {
        throw UsageError("--png needs a file name");
    }
    const std::filesystem::file_status target = std::filesystem::status(path);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
        throw UsageError("'" + path + "' is not a regular file; --png writes only to those");
    }
}

// Opened before any run, so that a path that cannot be written fails at once; nothing
// appears at the path until the whole image is written.
std::unique_ptr<QSaveFile> openPng(const std::string& path) {
    refuseSpecialFile(path);
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly)) {
        throw ReportError("cannot write '" + path + "': " + file->errorString().toStdString());
    }
    return file;
}

void savePng(const DrawingSurface& surface, int zoom, QSaveFile& file) {
    const QImage image = imageOf(surface);
    const QImage zoomed =
        image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!zoomed.save(&file, "PNG") || !file.commit()) {
        throw ReportError("cannot write '" + file.fileName().toStdString() +
                          "': " + file.errorString().toStdString());
    }
}

Progress progressOn(std::ostream& err, bool show, int rounds) {
    if (!show) {
        return [](int, Method, bool) {};
    }
    return [&err, rounds](int round, Method method, bool shortLines) {
        err << "\r\033[Kround " << round << " of " << rounds << ": " << methodName(method) << ' '
            << modeName(shortLines) << std::flush;
    };
}

}  // namespace

int runReport(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool showProgress) {
    try {
        const ReportOptions options = parseOptions(arguments);
        if (options.help || options.version) {
            out << (options.help ? kReportUsage : "zembrat-report " + std::string(kVersion) + '\n');
            return out.flush() ? 0 : kExitFailure;
        }
        const auto png = options.pngPath ? openPng(*options.pngPath) : nullptr;

        DrawingSurface surface;
        surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
        Benchmark benchmark(surface);
        const std::vector<Measurement> measurements =
            measure(benchmark, options.rounds, progressOn(err, showProgress, options.rounds));
        if (showProgress) {
            err << "\r\033[K" << std::flush;
        }
        if (png) {
            savePng(surface, options.zoom, *png);
        }
        const ReportHeader header{kDesignedSurfaceWidth, kDesignedSurfaceHeight, options.rounds};
        options.json ? printJson(out, header, measurements) : printTable(out, header, measurements);
        if (!out.flush()) {
            throw ReportError("cannot write the results to standard output");
        }
        return 0;
    } catch (const UsageError& error) {
        err << "zembrat-report: " << error.what() << '\n';
        return kExitUsage;
    } catch (const ReportError& error) {
        err << "zembrat-report: " << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace zembrat
