/*
 * Drives the real form through its named controls and checks its layout, its drawing, its window
 * size and position, and how it reports errors. Each fixture test builds a new TForm1, finds
 * controls by object name, and clicks or changes them as a user would. Geometry is compared with
 * the designed layout times one scale factor, measured from the client area's width. Run times
 * differ from run to run, so the result fields are checked for their format, not their value.
 * Message boxes would block a test, so a timer closes them while it waits.
 */
#include "ui/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "surface/qt/surface_image.h"

namespace zembrat {
namespace {

// Whole milliseconds; the anchors reject any other text around the digits.
const QRegularExpression kMilliseconds(QStringLiteral("^\\d+$"));
// Five decimals, or the word alone. The fields' initial "0" does not match, so a ratio that was
// never written fails.
const QRegularExpression kRatio(QStringLiteral("^(\\d+\\.\\d{5}|infinity)$"));

class Form1Test : public ::testing::Test {
protected:
    // Looks a control up by object name and type; a control of another type counts as missing. The
    // failure is recorded but does not stop the test, and null is returned, so a test that would
    // go on to use it has to assert first.
    template <typename Control = QWidget>
    Control* child(const char* name) {
        auto* control = form.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    QString text(const char* field) { return child<QLineEdit>(field)->text(); }

    // The events go straight to the widget, so the button's handler has finished when this
    // returns, including any message box it opened.
    void click(const char* button) { QTest::mouseClick(child(button), Qt::LeftButton); }

    // Takes a state rather than a bool so that tests can also set the partly checked one.
    void setShortLines(Qt::CheckState state) {
        child<QCheckBox>("CheckBoxShort")->setCheckState(state);
    }

    // The controls' own area, which the window shows whole where the screen holds it.
    QWidget* client() { return child("Image1")->parentWidget(); }

    // The factor by which the window enlarged its designed layout.
    double scale() { return client()->width() / 529.0; }

    TForm1 form;
};

TEST_F(Form1Test, ControlsFollowTheDesignedLayout) {
    // Positions are in the designed layout's pixels, within a client area of 529 by 338. The order
    // matters: the controls that take focus are listed in tab order. A null text means there is no
    // caption to check.
    struct Expected {
        const char* name;
        const char* qtClass;
        QRect designed;
        const char* text;
    };
    const Expected controls[] = {
        {"Image1", "zembrat::SurfaceView", {8, 0, 513, 233}, nullptr},
        {"Button1", "QPushButton", {24, 240, 129, 33}, "Traditional Lines"},
        {"StaticText1", "QLabel", {24, 280, 23, 17}, "time"},
        {"EditTraditionalMs", "QLineEdit", {72, 280, 41, 21}, "0"},
        {"StaticText3", "QLabel", {120, 280, 17, 17}, "ms"},
        {"StaticText2", "QLabel", {176, 288, 23, 17}, "time"},
        {"EditRealMS", "QLineEdit", {224, 280, 41, 21}, "0"},
        {"StaticText5", "QLabel", {272, 280, 17, 17}, "ms"},
        {"EditRatioReal", "QLineEdit", {224, 312, 73, 21}, "0"},
        {"StaticText7", "QLabel", {176, 312, 29, 17}, "Ratio"},
        {"Button2", "QPushButton", {168, 240, 129, 33}, "Real Lines"},
        {"Button3", "QPushButton", {312, 240, 129, 33}, "Digital Lines"},
        {"CheckBoxShort", "QCheckBox", {24, 312, 97, 17}, "Short Lines"},
        {"StaticText4", "QLabel", {320, 288, 23, 17}, "time"},
        {"EditDigitalMs", "QLineEdit", {368, 280, 41, 21}, "0"},
        {"StaticText6", "QLabel", {416, 280, 17, 17}, "ms"},
        {"EditRatioDigital", "QLineEdit", {368, 312, 73, 21}, "0"},
        {"StaticText8", "QLabel", {320, 312, 29, 17}, "Ratio"},
    };
    EXPECT_EQ(form.windowTitle(), "Zembrat");
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pixelSize(), 11);
    // The text height alone scales the layout, unless a button's caption needs more.
    EXPECT_GE(scale(), std::max(1.0, layoutScale(form.font())) - 0.01);
    // The width defines the scale, so this shows that the height was enlarged by the same factor.
    // The tolerance of one pixel here and below allows for rounding.
    EXPECT_NEAR(client()->height(), 338 * scale(), 1.0);

    std::vector<QWidget*> takesFocus;
    for (const Expected& expected : controls) {
        SCOPED_TRACE(expected.name);
        QWidget* control = child(expected.name);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), expected.qtClass);
        const QRect geometry = control->geometry();
        EXPECT_NEAR(geometry.x(), expected.designed.x() * scale(), 1.0);
        EXPECT_NEAR(geometry.y(), expected.designed.y() * scale(), 1.0);
        EXPECT_NEAR(geometry.height(), expected.designed.height() * scale(), 1.0);
        // These two kinds may be wider than designed, so that a substitute font does not cut their
        // captions off.
        const bool sizesToCaption = qobject_cast<QLabel*>(control) != nullptr ||
                                    qobject_cast<QCheckBox*>(control) != nullptr;
        if (sizesToCaption) {
            // Grown to the right from the designed left edge where the caption needs it.
            const int designedWidth =
                static_cast<int>(std::lround(expected.designed.width() * scale()));
            // The larger of the scaled design and what the caption asks for: a label designed 23
            // wide, at scale 1, stays 23 if it needs 20 and becomes 30 if it needs 30.
            EXPECT_EQ(geometry.width(), std::max(designedWidth, control->sizeHint().width()));
        } else {
            EXPECT_NEAR(geometry.width(), expected.designed.width() * scale(), 1.0);
        }
        if (expected.text != nullptr) {
            // Read as a Qt property, so that labels, buttons and line edits need no separate
            // casts.
            EXPECT_EQ(control->property("text").toString(), expected.text);
            // A line edit's size hint does not depend on its text, so it says nothing about a
            // caption being cut off.
            if (qobject_cast<QLineEdit*>(control) == nullptr) {
                EXPECT_LE(control->sizeHint().width(), geometry.width()) << "caption cut off";
            }
        }
        if (control->focusPolicy() != Qt::NoFocus) {
            takesFocus.push_back(control);
        }
    }
    EXPECT_EQ(child<QCheckBox>("CheckBoxShort")->checkState(), Qt::Unchecked);

    for (const Expected& a : controls) {
        for (const Expected& b : controls) {
            // Compares the characters, not the pointers. The ordering visits each pair once and
            // never sets a control against itself.
            if (std::string_view(a.name) < b.name) {
                EXPECT_FALSE(child(a.name)->geometry().intersects(child(b.name)->geometry()))
                    << a.name << " overlaps " << b.name;
            }
        }
    }

    // Three buttons, the check box and five edit fields.
    ASSERT_EQ(takesFocus.size(), 9U);
    for (std::size_t i = 0; i + 1 < takesFocus.size(); ++i) {
        // Qt's focus chain also holds widgets that take no focus, so those are skipped. The chain
        // is a ring, so the search ends at the latest when it comes back to the starting control.
        QWidget* next = takesFocus[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, takesFocus[i + 1]) << "after " << takesFocus[i]->objectName().toStdString();
    }
}

TEST_F(Form1Test, ImageShowsTheSurfacesOwnBytes) {
    auto* view = child<SurfaceView>("Image1");
    const QImage image = imageOf(view->surface());
    // Equal addresses show that the image wraps the surface's memory and holds no copy, so later
    // drawing needs no new conversion.
    EXPECT_EQ(image.constBits(), view->surface().pixels().data());
    EXPECT_GE(image.width(), 513);
    EXPECT_GE(image.height(), 233);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    // pixel() looks the index up in the image's colour table, so white here shows that the table
    // was passed on too.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(Form1Test, EachButtonWritesItsResultFields) {
    struct Case {
        const char* button;
        Qt::CheckState shortLines;
        const char* millisecondsField;
        const char* ratioField;
    };
    // Button1 has no ratio field. The last case uses the partly checked state, which must also
    // leave valid results.
    const Case cases[] = {
        {"Button1", Qt::Unchecked, "EditTraditionalMs", nullptr},
        {"Button2", Qt::Unchecked, "EditRealMS", "EditRatioReal"},
        {"Button3", Qt::Unchecked, "EditDigitalMs", "EditRatioDigital"},
        {"Button1", Qt::Checked, "EditTraditionalMs", nullptr},
        {"Button2", Qt::Checked, "EditRealMS", "EditRatioReal"},
        {"Button3", Qt::PartiallyChecked, "EditDigitalMs", "EditRatioDigital"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        setShortLines(c.shortLines);
        // Text that cannot match the pattern, so a handler that writes nothing is caught.
        child<QLineEdit>(c.millisecondsField)->setText("typed");
        click(c.button);
        EXPECT_TRUE(kMilliseconds.match(text(c.millisecondsField)).hasMatch())
            << text(c.millisecondsField).toStdString();
        if (c.ratioField != nullptr) {
            EXPECT_TRUE(kRatio.match(text(c.ratioField)).hasMatch())
                << text(c.ratioField).toStdString();
        }
    }
}

TEST_F(Form1Test, ImageShowsEachMethodInItsBand) {
    click("Button1");
    click("Button2");
    // Checked after the first two clicks, so those draw their long lines and Button3 draws the
    // short one.
    setShortLines(Qt::Checked);
    click("Button3");
    QCoreApplication::processEvents();
    // In device pixels: one surface pixel is one of them at any device pixel ratio, so each
    // band starts at the same device row on every screen and its line is one pixel thick.
    const QImage shown = child("Image1")->grab().toImage();
    const QRgb white = qRgb(255, 255, 255);
    struct Band {
        int firstRow;
        QRgb colour;
    };
    // Rows 50 and 100 hold the long lines of Button1 and Button2, and row 175 the short line of
    // Button3. Column 50 is where each segment starts, so the line is still on its band's first
    // row there, and white above and below shows that it is one pixel thick.
    for (const Band band :
         {Band{50, qRgb(204, 0, 0)}, Band{100, qRgb(255, 0, 0)}, Band{175, qRgb(0, 204, 0)}}) {
        SCOPED_TRACE(band.firstRow);
        EXPECT_EQ(shown.pixel(50, band.firstRow - 1), white);
        EXPECT_EQ(shown.pixel(50, band.firstRow), band.colour);
        EXPECT_EQ(shown.pixel(50, band.firstRow + 1), white);
    }
    EXPECT_EQ(shown.pixel(50, 150), white) << "the long digital line was not run";
}

// Where the screen is scaled below one, a pixel for each of the layout's: the segments lie on
// those.
TEST_F(Form1Test, SurfaceHasAPixelForEveryDevicePixelOfTheImage) {
    auto* view = child<SurfaceView>("Image1");
    const double ratio = std::max(1.0, view->devicePixelRatioF());
    // At a ratio of 2, a view 513 wide needs a surface 1026 wide.
    EXPECT_EQ(view->surface().width(), std::lround(view->width() * ratio));
    EXPECT_EQ(view->surface().height(), std::lround(view->height() * ratio));
}

// Made smaller, the window would cut its controls off: it keeps its laid-out size, and only
// where the screen is smaller than that does it fill the screen and scroll.
TEST_F(Form1Test, WindowIsNeverSmallerThanItsLayoutOrTheScreen) {
    // The window's size excludes its frame, so the frame is taken off the screen's free area
    // first.
    const QSize room = form.screen()->availableGeometry().size() - kDesignedFrameSize;
    // Bounded in each direction separately: a layout too wide but not too high loses width alone.
    const QSize shown = client()->size().boundedTo(room);
    EXPECT_EQ(form.size(), shown);
    EXPECT_EQ(form.minimumSize(), shown);
    // The minimum size has to hold against an explicit request for half of it.
    form.resize(shown / 2);
    EXPECT_EQ(form.size(), shown);
}

TEST_F(Form1Test, WindowOpensWhereItCanBeSeenWhole) {
    const QRect available = form.screen()->availableGeometry();
    // pos() is the corner of the frame while size() leaves the frame out, so the frame's size is
    // added to get the whole rectangle.
    const QRect frame(form.pos(), form.size() + kDesignedFrameSize);
    // The designed position is required just where the whole frame fits there; elsewhere, being
    // fully visible is enough.
    if (available.contains(QRect(kDesignedPosition, frame.size()))) {
        EXPECT_EQ(form.pos(), kDesignedPosition);
    }
    EXPECT_TRUE(available.contains(frame)) << "at " << frame.x() << ", " << frame.y();
}

// On a screen too small for the layout, the window scrolls to every control below the image.
TEST_F(Form1Test, EveryControlCanBeScrolledIntoView) {
    // The scroll bars get their ranges when the window is laid out, which showing it brings about.
    form.show();
    auto* view = form.findChild<QScrollArea*>();
    ASSERT_NE(view, nullptr);
    // Direct children are the form's own controls; widgets nested inside them are left out.
    for (QWidget* control : client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == child("Image1")) {
            continue;  // wider than such a screen
        }
        // A scroll bar limits the value to its range, so on a large screen these calls scroll
        // little or not at all. What counts is whether the control ends up inside the viewport.
        view->horizontalScrollBar()->setValue(control->x());
        view->verticalScrollBar()->setValue(control->y());
        const QRect seen(control->mapTo(view->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(view->viewport()->rect().contains(seen)) << control->objectName().toStdString();
    }
}

TEST(KeptOnScreen, MovesAFrameTheLeastAmountThatBringsItInside) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        QRect frame;
        QRect available;
        QPoint expected;
    };
    // Each axis is handled on its own. A frame 1200 wide on a screen of 1280 can start no further
    // right than 80, so 190 becomes 80 while y stays 45. Where the frame is larger than the area,
    // the left or top edge wins: 1074 in 1024 starts at 0, yet its height of 744 in 768 still
    // gives y = 24. Areas need not start at zero, so y = 10 under a panel 30 high becomes 30.
    const Case cases[] = {
        {{190, 45, 537, 372}, screen, {190, 45}},             // fits where designed
        {{190, 45, 1074, 744}, screen, {190, 45}},            // twice as large, still fits
        {{190, 45, 1200, 744}, screen, {80, 45}},             // moved left only
        {{190, 45, 537, 800}, screen, {190, 0}},              // exactly as high as the area
        {{190, 45, 1074, 744}, {0, 0, 1024, 768}, {0, 24}},   // wider than the area
        {{190, 45, 1074, 744}, {0, 0, 640, 480}, {0, 0}},     // larger both ways
        {{190, 45, 537, 372}, {0, 30, 640, 450}, {103, 45}},  // below a top panel
        {{190, 10, 537, 372}, {0, 30, 640, 450}, {103, 30}},
        {{-50, 45, 537, 372}, {1280, 0, 1920, 1080}, {1280, 45}},  // a second screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keptOnScreen(c.frame, c.available), c.expected)
            << c.frame.width() << " by " << c.frame.height() << " at " << c.frame.x() << ", "
            << c.frame.y();
    }
}

// Closes each message box that opens while it is alive, keeping its text.
class MessageBoxCatcher {
public:
    // A modal box runs its own event loop and holds up the test, but timers still fire in that
    // loop. The timer therefore has to be running before the action that opens the box.
    MessageBoxCatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                // The text is taken before the box is closed, which lets the blocked call return.
                texts_.push_back(box->text());
                box->close();
            }
        });
        timer_.start(10);
    }
    const QStringList& texts() const { return texts_; }

private:
    QTimer timer_;
    QStringList texts_;
};

TEST_F(Form1Test, ErrorsAreShownAndTheWindowGoesOn) {
    MessageBoxCatcher boxes;
    // An image without any area makes the next set-up ask for a surface with no pixels, which
    // fails.
    child("Image1")->resize(0, 0);
    form.handle(&TForm1::Setting);
    ASSERT_EQ(boxes.texts(), QStringList{"A Win32 API function failed"});

    child<QLineEdit>("EditRealMS")->setText("unchanged");
    click("Button2");
    // Asserted, because the next check reads the second text.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith("The segment (50, 100)-(450, 110) does not fit"))
        << boxes.texts()[1].toStdString();
    // The failed run must leave the earlier result alone.
    EXPECT_EQ(text("EditRealMS"), "unchanged");

    // The same surface without pixels gives no error for this button: it writes its time and the
    // number of boxes stays at two.
    click("Button1");
    EXPECT_TRUE(kMilliseconds.match(text("EditTraditionalMs")).hasMatch());
    EXPECT_EQ(boxes.texts().size(), 2);
}

}  // namespace
}  // namespace zembrat

// Builds the application object before the tests, since Qt widgets cannot exist without one, and
// keeps it alive until they have run.
int main(int argc, char** argv) {
    // The tests need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to come before QApplication, which picks its platform plugin when it is built. A
        // value that is already set is kept, so the tests can also run on a real screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
