#include "lab/sweep_pictures.h"

#include <fcntl.h>
#include <plplot.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "document/text_table.h"
#include "primitives/entry_style.h"
#include "support/child.h"
#include "support/temporary_folder.h"

namespace zembrat {

namespace {

// Colour map 0: 0 the background, 1 black, 2 the pixel picture's ideal line, 3 a scratch
// colour, then one a series of the chart, in its entry's own colour.
constexpr int kBlack = 1;
constexpr int kIdealLineColour = 2;
constexpr int kScratchColour = 3;
constexpr int kFirstSeriesColour = 4;
constexpr int kColourMapSize = 64;
constexpr int kEnlargement = 16;

bool writeAll(int descriptor, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// PLplot writes its PNG to a file; the picture is read back from a private temporary one.
class PngPage {
public:
    PngPage(int width, int height) : folder_(madeFolder()) {
        plsdev("pngcairo");
        plsfnam(path().c_str());
        plspage(0, 0, width, height, 0, 0);
        plscmap0n(kColourMapSize);
        plscolbg(255, 255, 255);
        plscol0(kBlack, 0, 0, 0);
        plscol0(kIdealLineColour, 213, 94, 0);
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

    std::string finish() {
        plend();
        ended_ = true;
        std::ifstream file(path(), std::ios::binary);
        if (!file) {
            throw PictureError("PLplot wrote no picture");
        }
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    static TemporaryFolder madeFolder() try {
        return TemporaryFolder("zembrat-picture", "a picture");
    } catch (const std::system_error&) {
        throw PictureError("no temporary folder to draw it in");
    }
    std::string path() const { return (folder_.path() / "picture.png").string(); }

    TemporaryFolder folder_;
    bool ended_ = false;
};

// The chart's series in turn: each entry's name and its own style, at a colour index of its
// own (more series than the map holds share its last).
struct Styled {
    std::string name;
    EntryStyle style;
};

int seriesColour(std::size_t index) {
    return std::min(kFirstSeriesColour + static_cast<int>(index), kColourMapSize - 1);
}

void setSeriesColours(const std::vector<Styled>& series) {
    for (std::size_t i = 0; i < series.size(); ++i) {
        const auto& [r, g, b] = series[i].style.rgb;
        plscol0(seriesColour(i), r, g, b);
    }
}

struct Bounds {
    double low = INFINITY;
    double high = -INFINITY;
    void take(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

// Each series' name in its colour, beside its line and marker.
void legend(const std::vector<Styled>& series) {
    const auto count = static_cast<PLINT>(series.size());
    std::vector<PLINT> options(series.size(), PL_LEGEND_LINE | PL_LEGEND_SYMBOL);
    std::vector<PLINT> colours;
    std::vector<PLINT> styles(series.size(), 1);
    std::vector<PLFLT> widths(series.size(), 1.5);
    std::vector<PLFLT> symbolScales(series.size(), 1.0);
    std::vector<PLINT> symbolNumbers(series.size(), 1);
    std::vector<const char*> texts;
    std::vector<const char*> symbols;
    for (std::size_t i = 0; i < series.size(); ++i) {
        colours.push_back(seriesColour(i));
        texts.push_back(series[i].name.c_str());
        symbols.push_back(series[i].style.marker);
    }
    PLFLT width = 0;
    PLFLT height = 0;
    // Two letters' height a row, closer where that would take more than the page's height.
    constexpr double kRowsAtFullSpacing = 17;
    const double spacing = std::min(2.0, 2.0 * kRowsAtFullSpacing / static_cast<double>(count));
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.08, 0, kBlack, 1, 0, 0, count,
             options.data(), 1.0, 0.9, spacing, 0.0, colours.data(), texts.data(), nullptr, nullptr,
             nullptr, nullptr, colours.data(), styles.data(), widths.data(), colours.data(),
             symbolScales.data(), symbolNumbers.data(), symbols.data());
}

// A tick label of a log axis, short enough to sit beside it: thousands as k and millions as M
// ("20k", "1M"), whole numbers from 1, else as many decimals as the value needs.
std::string tickText(double value) {
    if (value >= 1e6) {
        return fixed(value / 1e6, 0) + "M";
    }
    if (value >= 1e3) {
        return fixed(value / 1e3, 0) + "k";
    }
    return value >= 1 ? fixed(value, 0)
                      : fixed(value, static_cast<int>(std::ceil(-std::log10(value) - 1e-9)));
}

// Labels at 1, 2 and 5 of every decade a log axis spans from low to high (its log10 ends), on
// the bottom or the left. Gives the most characters a label took.
std::size_t logAxisLabels(bool bottom, double low, double high) {
    std::size_t widest = 0;
    for (int decade = static_cast<int>(std::floor(low)); decade <= std::ceil(high); ++decade) {
        for (const double step : {1.0, 2.0, 5.0}) {
            const double value = step * std::pow(10.0, decade);
            const double at = std::log10(value);
            if (at < low - 1e-9 || at > high + 1e-9) {
                continue;
            }
            const double place = (at - low) / (high - low);
            widest = std::max(widest, tickText(value).size());
            if (bottom) {
                plmtex("b", 1.6, place, 0.5, tickText(value).c_str());
            } else {
                plmtex("lv", 0.8, place, 1.0, tickText(value).c_str());
            }
        }
    }
    return widest;
}

// The left axis's title, clear of its widest label (a digit is about 0.85 of a character's
// height wide; the title's distance is in those heights).
void leftTitle(const std::string& text, std::size_t widestLabel) {
    plmtex("l", 1.8 + 0.85 * static_cast<double>(widestLabel), 0.5, 0.5, text.c_str());
}

// Points with their 95% intervals as error bars, all on log scales.
struct Series {
    std::vector<PLFLT> x;
    std::vector<PLFLT> y;
    std::vector<PLFLT> low;
    std::vector<PLFLT> high;

    // A cost of nothing (a fit can find no cost a pixel) has no place on a log scale, and an
    // interval reaching down to it is drawn down to the figure.
    void add(double atX, double value, const std::optional<Interval>& interval) {
        if (value <= 0) {
            return;
        }
        x.push_back(atX);
        y.push_back(std::log10(value));
        low.push_back(std::log10(interval && interval->low > 0 ? interval->low : value));
        high.push_back(std::log10(interval ? interval->high : value));
    }
    void draw(std::size_t index, const EntryStyle& style) {
        plcol0(seriesColour(index));
        plwidth(1);
        plerry(static_cast<PLINT>(x.size()), x.data(), low.data(), high.data());
        plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), style.marker);
    }
};

// Counted sweeps have no reference, and so no caption.
std::string driftCaption(const std::optional<SpeedReference>& reference) {
    if (!reference) {
        return "";
    }
    return "speed reference drift " + fixed(reference->driftPct, 1) + "% over the rounds" +
           (reference->drifted() ? " (over " + fixed(kDriftWarningPct, 0) + "%: read with care)"
                                 : "");
}

// A chart's title over its plot, and beneath it in smaller letters what the figures are.
void title(const std::string& heading, const std::string& figures) {
    plmtex("t", 2.4, 0.5, 0.5, heading.c_str());
    plschr(0, 0.8);
    plmtex("t", 1.2, 0.5, 0.5, figures.c_str());
    plschr(0, 1.0);
}

// What a chart's title says the figures are.
std::string figuresText(const Meter& meter) {
    return meter.varies() ? "times, medians with 95% intervals" : "instruction counts";
}

// The decades a chart's value axis spans: every point of every series, its interval included.
Bounds decadesOf(const std::vector<Series>& series) {
    Bounds values;
    for (const Series& line : series) {
        for (std::size_t i = 0; i < line.x.size(); ++i) {
            values.take(line.low[i]);
            values.take(line.high[i]);
        }
    }
    if (values.low > values.high) {
        throw PictureError("no entry has a cost above nothing to chart");
    }
    return {std::floor(values.low), std::ceil(values.high)};
}

// The plot's box over these log10 spans, its value axis labelled and titled; the x axis's
// labels are the caller's.
// How wide a name is set in the legend's font (DejaVu Sans), in letters of average width:
// i, l, t, r and hyphens take about half a letter's room, m and w one and a half.
double letterWidths(std::string_view name) {
    double width = 0;
    for (const char c : name) {
        width += std::string_view("iljtfr-").find(c) != std::string_view::npos ? 0.55
                 : c == 'm' || c == 'w'                                        ? 1.6
                                                                               : 1.0;
    }
    return width;
}

// The plot's right edge, in parts of the page: room beside it for the legend's widest name, at
// about an eightieth of the page a letter.
double plotRight(const std::vector<Styled>& legend) {
    double widest = 0;
    for (const Styled& entry : legend) {
        widest = std::max(widest, letterWidths(entry.name));
    }
    return std::min(0.78, 0.89 - 0.0125 * widest);
}

void frame(const Bounds& window, const Bounds& height, const std::vector<Styled>& legend,
           const char* xBox, const std::string& xTitle, const std::string& yTitle) {
    plvpor(0.12, plotRight(legend), 0.17, 0.88);
    plwind(window.low, window.high, height.low, height.high);
    plcol0(kBlack);
    plbox(xBox, 0, 0, "bcstl", 0, 0);
    plmtex("b", 3.4, 0.5, 0.5, xTitle.c_str());
    leftTitle(yTitle, logAxisLabels(false, height.low, height.high));
}

// Each series in its entry's style, with its markers and intervals, and joined point to point
// where the chart's lines are not fits.
void drawSeries(std::vector<Series>& series, const std::vector<Styled>& styled, bool joined) {
    setSeriesColours(styled);
    for (std::size_t i = 0; i < series.size(); ++i) {
        series[i].draw(i, styled[i].style);
        if (joined) {
            plwidth(1.5);
            plline(static_cast<PLINT>(series[i].x.size()), series[i].x.data(), series[i].y.data());
        }
    }
}

// The fitted cost per line across the window's lengths, where it is above nothing.
void drawFit(const CostFit& fit, const Stroke& stroke, const Bounds& lengths) {
    constexpr int kSteps = 60;
    std::vector<PLFLT> fx;
    std::vector<PLFLT> fy;
    for (int step = 0; step <= kSteps; ++step) {
        const double logLength = lengths.low + (lengths.high - lengths.low) * step / kSteps;
        const double ns = fit.at(meanLinePixels(std::pow(10.0, logLength), stroke));
        if (ns > 0) {
            fx.push_back(logLength);
            fy.push_back(std::log10(ns));
        }
    }
    plwidth(1.5);
    plline(static_cast<PLINT>(fx.size()), fx.data(), fy.data());
}

std::string drawCostChart(const SweepOutcome& outcome, const Meter& meter, Workload workload) {
    const std::string unit = meter.label();
    const std::vector<SweepResult>& results = outcome.results;
    std::vector<Styled> styled;
    std::vector<Series> series;
    Bounds lengths;
    for (const SweepResult& result : results) {
        // A family of a stroke asked ("qt 3 px") keeps its entry's colour, named apart.
        styled.push_back(
            {result.family ? result.info.name + " " + *result.family : result.info.name,
             entryStyle(result.info.name)});
        Series& line = series.emplace_back();
        for (const SweepPoint& point : result.points) {
            lengths.take(std::log10(point.length));
            line.add(std::log10(point.length), point.median, point.ci95);
        }
    }
    PngPage page(1100, 700);
    pladv(0);
    const Bounds window{lengths.low - 0.1, lengths.high + 0.1};
    frame(window, decadesOf(series), styled, "bcstl", "segment length (pixels, log scale)",
          unit + " per line (log scale)");
    logAxisLabels(true, window.low, window.high);
    title(std::string(workloadName(workload)) + " workload: " + unit + " per line against length",
          figuresText(meter) + "; the lines: each entry's fitted cost");
    plmtex("b", 5.6, 0.5, 0.5, driftCaption(outcome.reference).c_str());
    drawSeries(series, styled, false);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].fit) {
            plcol0(seriesColour(i));
            drawFit(results[i].fit->fit, results[i].stroke, lengths);
        }
    }
    legend(styled);
    return page.finish();
}

// Where a family lies on the family chart's axis: its slope, or its width, on a log scale.
double familyPosition(const SweepResult& result, Workload workload) {
    if (workloadSpec(workload).families == FamilyAxis::Slope) {
        const auto slope = std::ranges::find(kSlopes, *result.family, &Slope::name);
        return std::log10(double(slope->rise) / slope->run);
    }
    return std::log10(double(result.stroke.width));
}

std::string drawFamilyChart(const SweepOutcome& outcome, const Meter& meter, Workload workload) {
    const std::string unit = meter.label();
    const bool slopes = workloadSpec(workload).families == FamilyAxis::Slope;
    // One series a primitive, through its families; each family named once, where it lies.
    std::vector<Styled> styled;
    std::vector<Series> series;
    std::vector<std::pair<double, std::string>> families;
    for (const SweepResult& result : outcome.results) {
        if (!result.fit || !result.family) {
            continue;
        }
        const double at = familyPosition(result, workload);
        if (std::ranges::none_of(families,
                                 [&](const auto& f) { return f.second == *result.family; })) {
            families.emplace_back(at, *result.family);
        }
        const auto named = [&result](const Styled& s) { return s.name == result.info.name; };
        if (std::ranges::none_of(styled, named)) {
            styled.push_back({result.info.name, entryStyle(result.info.name)});
            series.emplace_back();
        }
        Series& line =
            series[static_cast<std::size_t>(std::ranges::find_if(styled, named) - styled.begin())];
        line.add(at, result.fit->fit.perPixelNs, result.fit->perPixelCi95);
    }
    const Bounds height = decadesOf(series);
    PngPage page(1100, 700);
    pladv(0);
    const auto [lowest, highest] = std::ranges::minmax_element(families);
    const Bounds window{lowest->first - 0.1, highest->first + 0.1};
    frame(window, height, styled, "bc",
          slopes ? "slope, rise over run (log scale)" : "line width, pixels (log scale)",
          unit + " per pixel (log scale)");
    for (const auto& [at, name] : families) {
        plmtex("b", 1.6, (at - window.low) / (window.high - window.low), 0.5, name.c_str());
        pljoin(at, height.low, at, height.low + 0.02 * (height.high - height.low));
    }
    title(std::string(workloadName(workload)) + " workload: " + unit + " per pixel against " +
              (slopes ? "slope" : "width"),
          "each entry's fitted cost a pixel, from " + figuresText(meter));
    plmtex("b", 5.6, 0.5, 0.5, driftCaption(outcome.reference).c_str());
    drawSeries(series, styled, true);
    legend(styled);
    return page.finish();
}

std::string drawPixelPicture(const std::vector<PrimitiveEntry>& primitives) {
    constexpr int kColumns = 25;
    constexpr int kRows = 8;
    constexpr int kPanelWidth = kColumns * kEnlargement;
    constexpr int kPanelHeight = kRows * kEnlargement;
    constexpr int kMargin = 24;
    constexpr int kLabel = 28;
    constexpr int kHeading = 44;
    constexpr int kPanelsAcross = 2;
    const int panelsDown =
        static_cast<int>((primitives.size() + kPanelsAcross - 1) / kPanelsAcross);
    const int width = kPanelsAcross * (kPanelWidth + 2 * kMargin);
    const int height = kHeading + panelsDown * (kPanelHeight + kLabel + kMargin) + kMargin;
    PngPage page(width, height);
    // PLplot's letters grow with the page, and this page grows with the entries: its letters
    // are set to a fixed height, as its panels are.
    constexpr double kLetterHeightMm = 9.0;
    plschr(kLetterHeightMm, 1.0);
    pladv(0);
    plvpor(0, 1, 1 - double(kHeading) / height, 1);
    plwind(0, 1, 0, 1);
    plcol0(kBlack);
    const Segment& s = kPictureSegment;
    const std::string heading = "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" +
                                std::to_string(s.x2) + ", " + std::to_string(s.y2) + ") at " +
                                std::to_string(kEnlargement) + "x; the ideal line in orange";
    plptex(0.5, 0.45, 1, 0, 0.5, heading.c_str());

    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const int left =
            static_cast<int>(i % kPanelsAcross) * (kPanelWidth + 2 * kMargin) + kMargin;
        const int top = kHeading +
                        static_cast<int>(i / kPanelsAcross) * (kPanelHeight + kLabel + kMargin) +
                        kMargin + kLabel;
        plvpor(double(left) / width, double(left + kPanelWidth) / width,
               1 - double(top + kPanelHeight) / height, 1 - double(top) / height);
        plwind(0, kColumns, kRows, 0);  // y grows downward, as on the raster

        const auto line = primitives[i].make({});
        line->draw(kPictureSegment, primitives[i].info.capabilities.plainStroke());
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
        plcol0(kIdealLineColour);  // the ideal line, through the pixel centres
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
        plschr(0, 0.8);  // room for the longest name and version beside the next panel's
        plmtex("t", 0.8, 0.0, 0.0, label.c_str());
        plschr(0, 1.0);
    }
    return page.finish();
}

// A PNG made by PLplot in a child process of its own: PLplot ends the process on some errors
// (no room in the temporary folder, no driver), and that must not take the results with it.
// The child hands back the PNG's bytes through a pipe, and they are checked to be a whole PNG.
std::string drawnApart(const std::function<std::string()>& draw) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        throw PictureError(std::string("no pipe to draw it through: ") + std::strerror(errno));
    }
    const pid_t child = startChild([&] {
        close(channel[0]);
        // PLplot's exit() on an error would run the parent's libraries' exit handlers, which
        // may wait for threads a forked child does not have: the last handler registered runs
        // first, and ends the child at once.
        std::atexit([] { _exit(1); });
        // PLplot's own complaints would be several lines; the parent says what failed in one.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(quiet, STDERR_FILENO);
        return writeAll(channel[1], draw()) ? 0 : 1;
    });
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        throw PictureError(std::string("cannot start its drawing: ") + std::strerror(errno));
    }
    close(channel[1]);
    std::string png;
    char buffer[65536];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        png.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    const int status = waitForEnd(child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw PictureError("PLplot could not draw it (is there room in the temporary folder?)");
    }
    if (!wholePng(png)) {
        throw PictureError("PLplot's picture came out cut short");
    }
    return png;
}

}  // namespace

std::string costChartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload) {
    return drawnApart([&] { return drawCostChart(outcome, meter, workload); });
}

std::string familyChartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload) {
    return drawnApart([&] { return drawFamilyChart(outcome, meter, workload); });
}

std::string chartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload) {
    const bool families = workloadSpec(workload).families != FamilyAxis::None;
    return families ? familyChartPng(outcome, meter, workload)
                    : costChartPng(outcome, meter, workload);
}

std::string pixelPicturePng(const std::vector<PrimitiveEntry>& primitives) {
    return drawnApart([&] { return drawPixelPicture(primitives); });
}

bool wholePng(const std::string& bytes) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The last chunk: IEND, no data, and its CRC.
    static const std::string end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.starts_with(signature) && bytes.ends_with(end);
}

}  // namespace zembrat
