// The frame a window is shown in where Qt would draw a title bar with a
// maximize button: a real window taken in, its title bar's buttons, closing
// and the window's say in it, its focus and tab order, its size limits, and
// who may be destroyed first.
#include "guitest.h"
#include "own_frame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {

const captools::TitleBarNames kNames{.minimize = QStringLiteral("Minimizar"),
                                     .close = QStringLiteral("Cerrar")};
// With a border of 3 and a title bar of 30 this is 6 by 36, so the fixed 296 by 233 window needs a
// 302 by 269 frame. It is worked out here again because the frame's own constant is local to its
// source file.
const QSize kAdded(2 * captools::OwnFrame::kBorder,
                   2 * captools::OwnFrame::kBorder + captools::TitleBar::kHeight);

// A window as the programs make theirs: a caption, two fields and a button
// in a tab order that is not their creation order, and a say in closing.
class Window : public QWidget {
public:
    explicit Window(bool fixed) {
        setWindowTitle(QStringLiteral("Faradix 1.0"));
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Calcular"), this);
        first->setGeometry(10, 10, 80, 20);
        second->setGeometry(10, 40, 80, 20);
        button->setGeometry(10, 70, 80, 20);
        // The resulting Tab order is second, button, first. Creation order would be first, second,
        // button, so a frame that lost the explicit order would show.
        setTabOrder(second, button);
        setTabOrder(button, first);
        if (fixed) {
            // Equal minimum and maximum sizes are what the frame takes as not resizable.
            setFixedSize(296, 233);
        } else {
            resize(642, 303);
            // The maximum stays at Qt's default, so the limits differ and the frame counts as
            // resizable.
            setMinimumSize(642, 303);
        }
        // Nothing is shown yet, so this only records the window's focus widget, which the frame
        // reads before reparenting and focuses again afterwards.
        second->setFocus();
    }

    bool refuseClose = false;
    // Counts how often the window is asked, so that a close passed back and forth between window
    // and frame shows up as more than one.
    int closeEvents = 0;
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        // An ignored event makes QWidget::close() return false, and the frame then ignores its own
        // close event too.
        event->setAccepted(!refuseClose);
    }
};

// As the programs read their windows: a window only while top-level.
QAccessibleInterface* ReadAsWindow(const QString& /*className*/, QObject* object) {
    // A dynamic_cast is needed because Window has no Q_OBJECT macro. The isWindow() test runs when
    // an interface is made, so one made before reparenting keeps the window role until it is
    // deleted.
    if (auto* window = dynamic_cast<Window*>(object); window != nullptr && window->isWindow()) {
        return new QAccessibleWidget(window, QAccessible::Window);
    }
    return nullptr;
}

// Finds a title bar button by the accessible name given to it from kNames; null when no button
// bears that name.
QToolButton* Button(const captools::OwnFrame& frame, const QString& name) {
    for (QToolButton* button : frame.findChildren<QToolButton*>()) {
        if (button->accessibleName() == name) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

// In the tests that keep both objects on the stack the window is declared before the frame, so the
// frame is destroyed first and lets go of the window. Otherwise Qt's parent would delete a child
// that lives on the stack.
class OwnFrameTest : public QObject {
    Q_OBJECT

private slots:
    void takesTheWindowIn_data();
    void takesTheWindowIn();
    void titleBarHasMinimizeAndCloseOnly();
    void windowReadsAsTheFramesContent();
    void closingAsksTheWindow_data();
    void closingAsksTheWindow();
    void windowClosingItselfClosesTheFrame();
    void minimizeButtonMinimizes();
    void focusAndTabOrderStayTheWindows();
    void fixedWindowIsNotMaximized();
    void eitherMayBeDestroyedFirst();
};

void OwnFrameTest::takesTheWindowIn_data() {
    QTest::addColumn<bool>("fixed");
    testsupport::AddRow("fixed size", true);
    testsupport::AddRow("sizeable", false);
}

void OwnFrameTest::takesTheWindowIn() {
    QFETCH(bool, fixed);
    Window window(fixed);
    // Taken before the frame exists, since the frame resizes its client from then on.
    const QSize clientSize = window.size();
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QVERIFY(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window.isWindow());
    QCOMPARE(window.parentWidget(), &frame);
    QCOMPARE(window.pos(), QPoint(captools::OwnFrame::kBorder,
                                  captools::OwnFrame::kBorder + captools::TitleBar::kHeight));
    QCOMPARE(window.size(), clientSize);
    QCOMPARE(frame.size(), clientSize + kAdded);
    QCOMPARE(frame.minimumSize(), window.minimumSize() + kAdded);
    // Only equality is checked: a sizeable window's maximum is already Qt's largest size, so the
    // frame's is capped there and is not the window's plus kAdded.
    QCOMPARE(frame.maximumSize() == frame.minimumSize(), fixed);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Faradix 1.0"));

    // The caption follows the window's; a sizeable frame's client follows it.
    window.setWindowTitle(QStringLiteral("otro"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("otro"));
    if (!fixed) {
        // The frame goes from 648 by 339 to 688 by 359; its resizeEvent takes off 6 by 36 and
        // leaves the window 682 by 323.
        frame.resize(frame.size() + QSize(40, 20));
        QCOMPARE(window.size(), clientSize + QSize(40, 20));
    }
}

void OwnFrameTest::titleBarHasMinimizeAndCloseOnly() {
    Window window(true);
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    const QList<QToolButton*> buttons = frame.findChildren<QToolButton*>();
    // The exact count is what rules out a maximize button; the loop below only proves that the two
    // expected ones exist.
    QCOMPARE(buttons.size(), 2);
    for (const QString& name : {kNames.minimize, kNames.close}) {
        QToolButton* const button = Button(frame, name);
        QVERIFY2(button != nullptr, qPrintable(name));
        QVERIFY(button->isVisible());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* const read = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), name);
    }
    // A screen reader reads a window with a bar of buttons, both under the
    // caption.
    QAccessibleInterface* const frameRead = QAccessible::queryAccessibleInterface(&frame);
    QCOMPARE(frameRead->role(), QAccessible::Window);
    QCOMPARE(frameRead->text(QAccessible::Name), QStringLiteral("Faradix 1.0"));
    QAccessibleInterface* const barRead =
        QAccessible::queryAccessibleInterface(frame.findChild<captools::TitleBar*>());
    // Role and name come from the accessibility factory that the first OwnFrame constructed
    // installs. The bar has no caption of its own and reports that of its top-level window, the
    // frame.
    QCOMPARE(barRead->role(), QAccessible::ToolBar);
    QCOMPARE(barRead->text(QAccessible::Name), QStringLiteral("Faradix 1.0"));
}

void OwnFrameTest::windowReadsAsTheFramesContent() {
    QAccessible::installFactory(ReadAsWindow);
    Window window(true);
    // Read once as a top-level window, as a screen reader may before it shows.
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    // Qt caches interfaces, so the constructor deletes the one read above after reparenting. The
    // next query then asks ReadAsWindow again, which returns null for a child.
    captools::OwnFrame frame(window, kNames);
    QAccessibleInterface* const read = QAccessible::queryAccessibleInterface(&window);
    // The factory has to stay until the second query, or the role check would prove nothing. It
    // goes before the checks because a failing one returns from the test at once and would leave
    // it installed.
    QAccessible::removeFactory(ReadAsWindow);
    QVERIFY(read->role() != QAccessible::Window);
    QCOMPARE(read->parent()->object(), &frame);
}

void OwnFrameTest::closingAsksTheWindow_data() {
    QTest::addColumn<bool>("refuse");
    testsupport::AddRow("window accepts", false);
    testsupport::AddRow("window refuses", true);
}

void OwnFrameTest::closingAsksTheWindow() {
    QFETCH(bool, refuse);
    Window window(true);
    window.refuseClose = refuse;
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // The click closes the frame, whose closeEvent closes the window first. If the window accepts,
    // its Hide event reaches the frame's filter while closing_ is set, so no second close starts;
    // if it refuses, both stay visible.
    QTest::mouseClick(Button(frame, kNames.close), Qt::LeftButton);
    QCOMPARE(window.closeEvents, 1);
    QCOMPARE(frame.isVisible(), refuse);
    QCOMPARE(window.isVisible(), refuse);
}

void OwnFrameTest::windowClosingItselfClosesTheFrame() {
    Window window(true);
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The opposite direction: the window accepts and hides, and the frame's event filter sees the
    // Hide and closes the frame. As closing_ is already set, the frame does not ask the window
    // again and the count stays at 1.
    QVERIFY(window.close());
    QVERIFY(!frame.isVisible());
    QCOMPARE(window.closeEvents, 1);
}

void OwnFrameTest::minimizeButtonMinimizes() {
    Window window(true);
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTest::mouseClick(Button(frame, kNames.minimize), Qt::LeftButton);
    // Polled, because the platform may report the minimized state later than the click.
    QTRY_VERIFY(frame.isMinimized());
}

void OwnFrameTest::focusAndTabOrderStayTheWindows() {
    Window window(true);
    captools::OwnFrame frame(window, kNames);
    frame.show();
    frame.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QCOMPARE(QApplication::focusWidget(), window.second);
    // Round the whole chain: only the window's controls, in its order.
    const QList<QWidget*> expected = {window.button, window.first, window.second};
    // Three Tabs from second lead back to second; a title bar button in the chain would appear as
    // an extra stop.
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void OwnFrameTest::fixedWindowIsNotMaximized() {
    Window window(true);
    captools::OwnFrame frame(window, kNames);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.setWindowState(Qt::WindowMaximized);
    // No wait is needed: setWindowState() delivers the state change directly, and the frame's
    // changeEvent clears the maximized flag again.
    QVERIFY(!frame.isMaximized());
    QCOMPARE(frame.size(), window.size() + kAdded);
}

void OwnFrameTest::eitherMayBeDestroyedFirst() {
    {
        Window window(true);
        auto frame = std::make_unique<captools::OwnFrame>(window, kNames);
        // The destructor must unparent the window, as ~QWidget deletes the remaining children and
        // this one is on the stack.
        frame.reset();
        QCOMPARE(window.parentWidget(), nullptr);
    }
    // On the heap this time, so that it can go while the frame still exists.
    auto window = std::make_unique<Window>(true);
    captools::OwnFrame frame(*window, kNames);
    window.reset();
    // The frame holds its client in a QPointer, which turns null here; its destructor and handlers
    // test for that before using the client.
    QCOMPARE(frame.client(), nullptr);
}

CAPTOOLS_GUI_TEST_MAIN(OwnFrameTest)

#include "own_frame_tests.moc"
