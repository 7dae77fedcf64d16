#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>

namespace zembrat {

enum class ControlKind { Image, Button, StaticText, Edit, CheckBox };

// One control of the main window as designed at 96 dpi for a 13-pixel text height.
struct ControlLayout {
    const char* name;
    ControlKind kind;
    QRect geometry;
    const char* text;
};

inline constexpr QPoint kDesignedPosition{190, 45};
// The designed outer size, 537 by 372, less the frame of the desktop it was designed on.
inline constexpr QSize kDesignedClientSize{529, 338};
inline constexpr QSize kDesignedFrameSize{537 - 529, 372 - 338};

// Every control, in tab order.
std::span<const ControlLayout> mainWindowLayout();

// "MS Sans Serif" at 11 pixels, or the system's sans-serif where that is missing.
QFont mainWindowFont();

// How much to enlarge the designed layout so that text in this font fits: the font's text
// height against the designed 13 pixels, never below 1.
double layoutScale(const QFont& font);

QRect scaled(const QRect& designed, double scale);
QSize scaled(const QSize& designed, double scale);

// Where a window frame goes to be seen whole: where it is, if it fits inside the available
// area; else moved by the least amount that brings it inside; and where it is larger than the
// area, at the area's top-left corner.
QPoint keptOnScreen(const QRect& frame, const QRect& available);

}  // namespace zembrat
