#include "lab/sweep_pictures.h"

#include <plplot.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zembrat {

namespace {

// Colour map 0: 0 the background, 1 black, then one colour a series (Okabe-Ito, then more).
constexpr std::array<std::array<int, 3>, 10> kSeriesColours{{{0, 114, 178},
                                                             {213, 94, 0},
                                                             {0, 158, 115},
                                                             {204, 121, 167},
                                                             {86, 180, 233},
                                                             {230, 159, 0},
                                                             {0, 0, 0},
                                                             {128, 128, 128},
                                                             {153, 51, 0},
                                                             {102, 0, 204}}};
constexpr int kFirstSeriesColour = 2;
constexpr int kScratchColour = 15;
constexpr int kBlack = 1;
constexpr int kEnlargement = 16;

// PLplot writes its PNG to a file; the picture is read back from a private temporary one.
class PngPage {
public:
    PngPage(int width, int height) {
        if (!folder_.isValid()) {
            throw PictureError("no temporary folder to draw it in");
        }
        plsdev("pngcairo");
        plsfnam(path().c_str());
        plspage(0, 0, width, height, 0, 0);
        plscolbg(255, 255, 255);
        plscol0(kBlack, 0, 0, 0);
        for (std::size_t i = 0; i < kSeriesColours.size(); ++i) {
            const auto& [r, g, b] = kSeriesColours[i];
            plscol0(kFirstSeriesColour + static_cast<int>(i), r, g, b);
        }
        plinit();
    }
    // A picture left unfinished by an exception still ends its stream, so the next one starts
    // from a clean PLplot.
    ~PngPage() {
        if (!ended_) {
            plend();
        }
    }
    PngPage(const PngPage&) = delete;
    PngPage& operator=(const PngPage&) = delete;

    QByteArray finish() {
        plend();
        ended_ = true;
        QFile file(QString::fromStdString(path()));
        if (!file.open(QIODevice::ReadOnly)) {
            throw PictureError("PLplot wrote no picture");
        }
        return file.readAll();
    }

private:
    std::string path() const { return QDir(folder_.path()).filePath("picture.png").toStdString(); }

    QTemporaryDir folder_;
    bool ended_ = false;
};

int seriesColour(std::size_t index) {
    return kFirstSeriesColour + static_cast<int>(index % kSeriesColours.size());
}

struct Bounds {
    double low = INFINITY;
    double high = -INFINITY;
    void take(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

void legend(const std::vector<SweepResult>& results) {
    const auto count = static_cast<PLINT>(results.size());
    std::vector<PLINT> options(results.size(), PL_LEGEND_LINE | PL_LEGEND_SYMBOL);
    std::vector<PLINT> colours;
    std::vector<PLINT> styles(results.size(), 1);
    std::vector<PLFLT> widths(results.size(), 1.5);
    std::vector<PLFLT> symbolScales(results.size(), 1.0);
    std::vector<PLINT> symbolNumbers(results.size(), 1);
    std::vector<const char*> names;
    std::vector<const char*> symbols(results.size(), "#(728)");
    for (std::size_t i = 0; i < results.size(); ++i) {
        colours.push_back(seriesColour(i));
        names.push_back(results[i].info.name.c_str());
    }
    PLFLT width = 0;
    PLFLT height = 0;
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.08, 0, kBlack, 1, 0, 0, count,
             options.data(), 1.0, 0.9, 2.0, 0.0, colours.data(), names.data(), nullptr, nullptr,
             nullptr, nullptr, colours.data(), styles.data(), widths.data(), colours.data(),
             symbolScales.data(), symbolNumbers.data(), symbols.data());
}

}  // namespace

QByteArray costChartPng(const std::vector<SweepResult>& results) {
    PngPage page(1100, 700);
    pladv(0);
    Bounds x;
    Bounds y;
    for (const SweepResult& result : results) {
        for (const SweepPoint& point : result.points) {
            x.take(std::log10(point.length));
            y.take(std::log10(point.medianNs));
        }
    }
    plvpor(0.09, 0.78, 0.13, 0.9);
    plwind(x.low - 0.1, x.high + 0.1, std::floor(y.low), std::ceil(y.high));
    plcol0(kBlack);
    plbox("bcnstl", 0, 0, "bcnstvl", 0, 0);
    pllab("segment length (pixels, log scale)", "ns per line (log scale)",
          "ns per line against length: medians (points) and fitted cost (lines)");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SweepResult& result = results[i];
        std::vector<PLFLT> lx;
        std::vector<PLFLT> ly;
        for (const SweepPoint& point : result.points) {
            lx.push_back(std::log10(point.length));
            ly.push_back(std::log10(point.medianNs));
        }
        plcol0(seriesColour(i));
        plstring(static_cast<PLINT>(lx.size()), lx.data(), ly.data(), "#(728)");
        constexpr int kSteps = 60;
        std::vector<PLFLT> fx;
        std::vector<PLFLT> fy;
        for (int step = 0; step <= kSteps; ++step) {
            const double logLength = x.low + (x.high - x.low) * step / kSteps;
            const double ns = result.fit.at(pixelsOfLength(std::pow(10.0, logLength)));
            if (ns > 0) {
                fx.push_back(logLength);
                fy.push_back(std::log10(ns));
            }
        }
        plwidth(1.5);
        plline(static_cast<PLINT>(fx.size()), fx.data(), fy.data());
    }
    legend(results);
    return page.finish();
}

QByteArray pixelPicturePng(const std::vector<PrimitiveEntry>& primitives) {
    constexpr int kColumns = 25;
    constexpr int kRows = 8;
    constexpr int kPanelWidth = kColumns * kEnlargement;
    constexpr int kPanelHeight = kRows * kEnlargement;
    constexpr int kMargin = 24;
    constexpr int kLabel = 28;
    constexpr int kPanelsAcross = 2;
    const int panelsDown =
        static_cast<int>((primitives.size() + kPanelsAcross - 1) / kPanelsAcross);
    const int width = kPanelsAcross * (kPanelWidth + 2 * kMargin);
    const int height = panelsDown * (kPanelHeight + kLabel + kMargin) + kMargin;
    PngPage page(width, height);
    pladv(0);

    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const int left =
            static_cast<int>(i % kPanelsAcross) * (kPanelWidth + 2 * kMargin) + kMargin;
        const int top = static_cast<int>(i / kPanelsAcross) * (kPanelHeight + kLabel + kMargin) +
                        kMargin + kLabel;
        plvpor(double(left) / width, double(left + kPanelWidth) / width,
               1 - double(top + kPanelHeight) / height, 1 - double(top) / height);
        plwind(0, kColumns, kRows, 0);  // y grows downward, as on the raster

        const auto line = primitives[i].make();
        line->draw(kPictureSegment);
        const Coverage coverage = line->coverage();
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                const int grey = 255 - coverage.at(x, y);
                plscol0(kScratchColour, grey, grey, grey);
                plcol0(kScratchColour);
                std::array<PLFLT, 4> px{double(x), double(x + 1), double(x + 1), double(x)};
                std::array<PLFLT, 4> py{double(y), double(y), double(y + 1), double(y + 1)};
                plfill(4, px.data(), py.data());
            }
        }
        plscol0(kScratchColour, 210, 210, 210);  // the pixel grid
        plcol0(kScratchColour);
        plwidth(0.5);
        for (int x = 0; x <= kColumns; ++x) {
            pljoin(x, 0, x, kRows);
        }
        for (int y = 0; y <= kRows; ++y) {
            pljoin(0, y, kColumns, y);
        }
        plcol0(kFirstSeriesColour + 1);  // the ideal line, through the pixel centres
        plwidth(2);
        pljoin(kPictureSegment.x1 + 0.5, kPictureSegment.y1 + 0.5, kPictureSegment.x2 + 0.5,
               kPictureSegment.y2 + 0.5);
        plcol0(kBlack);
        plwidth(1);
        plbox("bc", 0, 0, "bc", 0, 0);
        const std::string label =
            primitives[i].info.name + (primitives[i].info.libraryVersion.empty()
                                           ? std::string()
                                           : " (" + primitives[i].info.libraryVersion + ")");
        plmtex("t", 0.8, 0.0, 0.0, label.c_str());
    }
    return page.finish();
}

}  // namespace zembrat
