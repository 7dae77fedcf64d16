#include "ui/form1.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "bench/result_text.h"
#include "ui/error_box.h"

namespace zembrat {

namespace {

struct Placement {
    QWidget* widget;
    const ControlLayout& layout;
};

// Labels and the check box size themselves to their captions, as the designed ones did.
bool sizesToCaption(ControlKind kind) {
    return kind == ControlKind::StaticText || kind == ControlKind::CheckBox;
}

// A button cannot grow without crowding its neighbours: where a wider font than the designed
// one cuts a caption off, the whole layout grows until every button caption fits.
double buttonCaptionScale(const std::vector<Placement>& placements) {
    double scale = 0;
    for (const auto& [widget, layout] : placements) {
        if (layout.kind == ControlKind::Button) {
            scale = std::max(scale, widget->sizeHint().width() / double(layout.geometry.width()));
        }
    }
    return scale;
}

// The scaled geometry, widened to the right where the caption needs more.
QRect fitted(const Placement& placement, double scale) {
    QRect geometry = scaled(placement.layout.geometry, scale);
    if (sizesToCaption(placement.layout.kind)) {
        geometry.setWidth(std::max(geometry.width(), placement.widget->sizeHint().width()));
    }
    return geometry;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      view_(new QScrollArea(this)),
      client_(new QWidget),
      Image1(new SurfaceView(client_)),
      benchmark_(Image1->surface()) {
    setObjectName(QStringLiteral("Form1"));
    view_->setFrameShape(QFrame::NoFrame);
    // The controls take the keyboard focus in their own order; the view scrolls to each.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setWidget(client_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(view_);
    setWindowTitle(QStringLiteral("Zembrat"));
    setFont(mainWindowFont());
    layOutControls();
    bindControls();
    connectButton(Button1, &TForm1::TraditionalLines);
    connectButton(Button2, &TForm1::RealLines);
    connectButton(Button3, &TForm1::DigitalLine);
    handle(&TForm1::Setting);
}

void TForm1::layOutControls() {
    // Qt chains keyboard focus in the order the controls are made, which is the layout's.
    std::vector<Placement> placements;
    for (const ControlLayout& layout : mainWindowLayout()) {
        QWidget* widget = createControl(layout);
        widget->setObjectName(QString::fromLatin1(layout.name));
        placements.push_back({widget, layout});
    }
    const double scale = std::max(layoutScale(font()), buttonCaptionScale(placements));
    for (const Placement& placement : placements) {
        placement.widget->setGeometry(fitted(placement, scale));
    }
    const QSize laidOut = scaled(kDesignedClientSize, scale);
    client_->resize(laidOut);
    fitToScreen(laidOut);
}

void TForm1::fitToScreen(QSize laidOut) {
    // The frame is the window manager's and unknown until the window is shown: reckon with
    // the one the layout was designed with.
    const QRect available = screen()->availableGeometry();
    const QSize window = laidOut.boundedTo(available.size() - kDesignedFrameSize);
    resize(window);
    // Smaller, controls would be cut off or vanish: the layout is fixed, as designed, and only
    // a screen too small for it has the view scroll.
    setMinimumSize(window);
    move(keptOnScreen(QRect(kDesignedPosition, window + kDesignedFrameSize), available));
}

void TForm1::bindControls() {
    Button1 = control<QPushButton>("Button1");
    Button2 = control<QPushButton>("Button2");
    Button3 = control<QPushButton>("Button3");
    CheckBoxShort = control<QCheckBox>("CheckBoxShort");
    EditTraditionalMs = control<QLineEdit>("EditTraditionalMs");
    EditRealMs = control<QLineEdit>("EditRealMS");
    EditRatioReal = control<QLineEdit>("EditRatioReal");
    EditDigitalMs = control<QLineEdit>("EditDigitalMs");
    EditRatioDigital = control<QLineEdit>("EditRatioDigital");
}

QWidget* TForm1::createControl(const ControlLayout& layout) {
    const QString text = QString::fromLatin1(layout.text);
    switch (layout.kind) {
        case ControlKind::Image:
            return Image1;
        case ControlKind::Button:
            return new QPushButton(text, client_);
        case ControlKind::StaticText:
            return new QLabel(text, client_);
        case ControlKind::Edit:
            return new QLineEdit(text, client_);
        case ControlKind::CheckBox:
            return new QCheckBox(text, client_);
    }
    return nullptr;
}

template <typename Control>
Control* TForm1::control(const char* name) const {
    return client_->findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TForm1::connectButton(QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { handle(handler); });
}

void TForm1::handle(void (TForm1::*handler)()) {
    // Qt does not let exceptions pass through its event dispatch, so they stop here.
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        showError(this, error);
    }
}

void TForm1::Setting() {
    // One surface pixel to one device pixel where the screen scales up, one to each pixel of
    // the layout where it scales down: the fixed segments lie on the designed pixels, and a
    // screen with fewer shows the surface shrunk to the image.
    const QSize pixels = scaled(Image1->size(), std::max(1.0, Image1->devicePixelRatioF()));
    Image1->surface().setUp(pixels.width(), pixels.height());
}

void TForm1::TraditionalLines() {
    showRun(Method::Traditional, EditTraditionalMs, nullptr);
}

void TForm1::RealLines() {
    showRun(Method::Real, EditRealMs, EditRatioReal);
    Image1->repaint();
}

void TForm1::DigitalLine() {
    showRun(Method::Digital, EditDigitalMs, EditRatioDigital);
    Image1->repaint();
}

void TForm1::showRun(Method method, QLineEdit* millisecondsField, QLineEdit* ratioField) {
    const bool shortLines = CheckBoxShort->checkState() == Qt::Checked;
    const RunTexts result = runTexts(method, benchmark_.run(method, shortLines));
    millisecondsField->setText(QString::fromStdString(result.milliseconds));
    if (ratioField != nullptr && result.ratio) {
        ratioField->setText(QString::fromStdString(*result.ratio));
    }
}

}  // namespace zembrat
