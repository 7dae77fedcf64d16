/*
 * Holds the main window's designed geometry as a constant table, with the arithmetic that fits it
 * to a font and a screen. A caller takes layoutScale's factor, or a larger one, passes each
 * rectangle through scaled, and places the window's frame with keptOnScreen.
 */
#include "ui/layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

#include "bench/benchmark.h"

namespace zembrat {

namespace {

constexpr double kDesignedTextHeight = 13;
constexpr int kDesignedFontPixels = 11;

using enum ControlKind;
// Tab order differs from the order on screen: EditRatioReal comes before Button2. TForm1 finds
// controls by these names, so a name changed here must change there too.
constexpr std::array kLayout{
    ControlLayout{"Image1", Image, {8, 0, kDesignedSurfaceWidth, kDesignedSurfaceHeight}, ""},
    ControlLayout{"Button1", Button, {24, 240, 129, 33}, "Traditional Lines"},
    ControlLayout{"StaticText1", StaticText, {24, 280, 23, 17}, "time"},
    ControlLayout{"EditTraditionalMs", Edit, {72, 280, 41, 21}, "0"},
    ControlLayout{"StaticText3", StaticText, {120, 280, 17, 17}, "ms"},
    ControlLayout{"StaticText2", StaticText, {176, 288, 23, 17}, "time"},
    ControlLayout{"EditRealMS", Edit, {224, 280, 41, 21}, "0"},
    ControlLayout{"StaticText5", StaticText, {272, 280, 17, 17}, "ms"},
    ControlLayout{"EditRatioReal", Edit, {224, 312, 73, 21}, "0"},
    ControlLayout{"StaticText7", StaticText, {176, 312, 29, 17}, "Ratio"},
    ControlLayout{"Button2", Button, {168, 240, 129, 33}, "Real Lines"},
    ControlLayout{"Button3", Button, {312, 240, 129, 33}, "Digital Lines"},
    ControlLayout{"CheckBoxShort", CheckBox, {24, 312, 97, 17}, "Short Lines"},
    ControlLayout{"StaticText4", StaticText, {320, 288, 23, 17}, "time"},
    ControlLayout{"EditDigitalMs", Edit, {368, 280, 41, 21}, "0"},
    ControlLayout{"StaticText6", StaticText, {416, 280, 17, 17}, "ms"},
    ControlLayout{"EditRatioDigital", Edit, {368, 312, 73, 21}, "0"},
    ControlLayout{"StaticText8", StaticText, {320, 312, 29, 17}, "Ratio"},
};

// Rounds to nearest, halves away from zero: 33 at 1.5 is 49.5 and becomes 50. Position and size
// round separately, so a right edge may land a pixel off its own scaled value.
int scaled(int designed, double scale) {
    return static_cast<int>(std::lround(designed * scale));
}

}  // namespace

std::span<const ControlLayout> mainWindowLayout() {
    return kLayout;
}

QFont mainWindowFont() {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kDesignedFontPixels);
    return font;
}

double layoutScale(const QFont& font) {
    // A font 19.5 pixels high gives 19.5 / 13 = 1.5; one of 12 is held at 1.
    return std::max(1.0, QFontMetricsF(font).height() / kDesignedTextHeight);
}

QRect scaled(const QRect& designed, double scale) {
    return {scaled(designed.x(), scale), scaled(designed.y(), scale),
            scaled(designed.width(), scale), scaled(designed.height(), scale)};
}

QSize scaled(const QSize& designed, double scale) {
    return {scaled(designed.width(), scale), scaled(designed.height(), scale)};
}

QPoint keptOnScreen(const QRect& frame, const QRect& available) {
    const auto keptInside = [](int position, int size, int areaStart, int areaSize) {
        // std::clamp needs a lower bound no greater than the upper, which a frame larger than the
        // area would break.
        if (size > areaSize) {
            return areaStart;
        }
        // The upper bound is the last position that shows the whole frame: 537 wide in an area of
        // 640 from 0, a frame at 190 moves to 103.
        return std::clamp(position, areaStart, areaStart + areaSize - size);
    };
    return {keptInside(frame.x(), frame.width(), available.x(), available.width()),
            keptInside(frame.y(), frame.height(), available.y(), available.height())};
}

}  // namespace zembrat
