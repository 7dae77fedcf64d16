#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "bench/benchmark.h"
#include "ui/layout.h"
#include "ui/surface_view.h"

namespace zembrat {

// The main window: the surface, one button per line method, the short-lines check box and the
// result fields. Each click runs one benchmark synchronously and writes its texts.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The creation handler: sets the surface up at Image1's size.
    void Setting();
    // The click handlers.
    void TraditionalLines();
    void RealLines();
    void DigitalLine();

    // Runs a handler as the window does: an error that leaves it is shown in a message box,
    // and the window goes on working.
    void handle(void (TForm1::*handler)());

private:
    // Makes every control of the layout, scaled so that the font's text and captions fit.
    void layOutControls();
    void fitToScreen(QSize laidOut);
    QWidget* createControl(const ControlLayout& control);
    void bindControls();
    template <typename Control>
    Control* control(const char* name) const;
    void connectButton(QPushButton* button, void (TForm1::*handler)());
    void showRun(Method method, QLineEdit* millisecondsField, QLineEdit* ratioField);

    // The controls lie on the client, in a view that scrolls only where the screen is smaller
    // than the layout. First, so that they exist before the controls placed on them.
    QScrollArea* view_ = nullptr;
    QWidget* client_ = nullptr;
    // Before the benchmark that draws on its surface.
    SurfaceView* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CheckBoxShort = nullptr;
    QLineEdit* EditTraditionalMs = nullptr;
    QLineEdit* EditRealMs = nullptr;  // the layout names it EditRealMS
    QLineEdit* EditRatioReal = nullptr;
    QLineEdit* EditDigitalMs = nullptr;
    QLineEdit* EditRatioDigital = nullptr;
    Benchmark benchmark_;
};

}  // namespace zembrat
