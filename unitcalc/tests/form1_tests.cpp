#include "unitcalc_controls.h"
#include "conversion.h"
#include "fonts.h"
#include "form1.h"
#include "guitest.h"
#include "link_look.h"
#include "site_settings.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include "site_opener_windows.h"

#include <optional>
#endif

namespace {

using testsupport::AddRow;
using unitcalc::test::Look;
using unitcalc::test::UrlRecorder;

// In a list of pointer moves: the pointer goes straight out of the window.
const QString kOutOfTheWindow = QStringLiteral("out of the window");

// The bytes are read as UTF-8 and the length comes from the string itself, so non-ASCII table text
// arrives intact.
QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's control table, as this build's site name fills it.
std::vector<unitcalc::Control> Table() {
    // Built anew on each call; callers keep the result in their range-for, which holds the vector
    // alive for the whole loop.
    return unitcalc::Controls(unitcalc::kSiteName);
}

#ifdef Q_OS_WIN
// One call that reached the shell, with its arguments as they came; a text
// is missing where a null pointer came.
struct ShellCall {
    HWND owner = nullptr;
    std::optional<QString> verb;
    std::optional<QString> file;
    std::optional<QString> parameters;
    std::optional<QString> folder;
    INT show = 0;
};

// Stands in for the shell's ShellExecuteW for as long as it lives: records
// every call and gives each the answer it was made with. The shell call it
// replaced is back at its end.
class ShellStandIn {
public:
    // The shell reports its result as a number inside a pointer type, so the int is widened
    // through INT_PTR before the cast. current_ is set before the replacement is installed, so
    // that a call arriving from then on finds an object to record into.
    explicit ShellStandIn(int answer)
        : answer_(reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer))) {
        current_ = this;
        previous_ = unitcalc::ReplaceShellExecute(&Receive);
    }
    // Undoes the constructor in reverse: the earlier shell call goes back first, and only then
    // does current_ become null, so Receive is out of use by the time it has no object.
    ~ShellStandIn() {
        unitcalc::ReplaceShellExecute(previous_);
        current_ = nullptr;
    }
    ShellStandIn(const ShellStandIn&) = delete;
    ShellStandIn& operator=(const ShellStandIn&) = delete;

    [[nodiscard]] const std::vector<ShellCall>& calls() const { return calls_; }

private:
    // Inside this class this hides the namespace's Text. It keeps a null pointer apart from an
    // empty string, a difference linkClickReachesTheShell checks for the parameters and the
    // folder.
    static std::optional<QString> Text(LPCWSTR text) {
        if (text == nullptr) {
            return std::nullopt;
        }
        return QString::fromWCharArray(text);
    }

    static HINSTANCE WINAPI Receive(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                    LPCWSTR folder, INT show) {
        current_->calls_.push_back(
            {owner, Text(verb), Text(file), Text(parameters), Text(folder), show});
        return current_->answer_;
    }

    static inline ShellStandIn* current_ = nullptr;
    HINSTANCE answer_;
    // What ReplaceShellExecute handed back at installation, kept for the destructor to put in
    // place again.
    unitcalc::ShellExecuteFunction previous_ = nullptr;
    std::vector<ShellCall> calls_;
};
#endif

} // namespace

// Registers Look with Qt's meta-type system, through which test data columns pass; hoverStyles
// carries lists of it. The macro has to stand at global scope.
Q_DECLARE_METATYPE(Look)

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function, and again for every
    // data row, so no row sees text or focus left by another. A slot ending in _data supplies the
    // rows for the slot of the same name, and the slots run in the order declared here.
    void init();
    void cleanup();

    void startsWithEmptyInputsAndZeroOutputs();
    void windowFrameAndCaption();
    void fontsResolveToANamedFace_data();
    void fontsResolveToANamedFace();
    void layout_data();
    void layout();
    void rowControls_data();
    void rowControls();
    void firstInputStaysReadableUnderADarkTheme();
    void accessibleInterfaces_data();
    void accessibleInterfaces();
    void onlyTheInputsTakeFocus();
    void linkIsFollowedByItsAccessibleAction();
    void tabOrderRunsTopToBottom();
    void typing_data();
    void typing();
    void outputsThatWouldNotChangeAreNotRewritten_data();
    void outputsThatWouldNotChangeAreNotRewritten();
    void deleting_data();
    void deleting();
    void deleteAndTabKeepTheirWorkWithTheirXcbTexts();
    void pasteBypassesTheKeyFilter_data();
    void pasteBypassesTheKeyFilter();
    void refusedKeysDoNothing_data();
    void refusedKeysDoNothing();
    void inputMethodTextIsFiltered();
    void commaSeparator();
    void periodEntersAsTheLocalesSeparator_data();
    void periodEntersAsTheLocalesSeparator();
    void maximizingIsUndone();
    void linkStartsWithSiteNameAndDefaultLook();
    void cursorAtTwiceTheSizeIsTheSameDrawing();
    void hoverStyles_data();
    void hoverStyles();
    void linkClick_data();
    void linkClick();
    void failedOpenShowsNothing();
    void linkClickReachesTheShell_data();
    void linkClickReachesTheShell();
    // Last: it runs the application's event loop and ends it.
    void unloadEndsTheProgram();

private:
    // Searches all descendants, so controls inside the frames are found by name alone. The form is
    // not its own descendant, which is why tests treat "Form1" separately. When nothing of that
    // type and name exists, type and name are logged and null is returned.
    template <typename T> T* find(const QString& name) const {
        T* widget = form_->findChild<T*>(name);
        if (widget == nullptr) {
            qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        }
        return widget;
    }
    // Rows are numbered 0 to 5 by control index, not by place on the screen:
    // tabOrderRunsTopToBottom finds row 5 between rows 2 and 3.
    QLineEdit* input(int row) const { return find<QLineEdit>(QStringLiteral("Text1_%1").arg(row)); }
    QLineEdit* output(int row) const {
        return find<QLineEdit>(QStringLiteral("Text2_%1").arg(row));
    }
    // The list index is the row number, which lets a test change one entry of an expected list and
    // compare all six boxes at once.
    QStringList outputs() const {
        QStringList texts;
        for (int row = 0; row < 6; ++row) {
            texts << output(row)->text();
        }
        return texts;
    }
    void showForm(char separator = '.');
    [[nodiscard]] Look linkLook() const;
    [[nodiscard]] QPoint pointOver(const QString& name) const;

    // Declared before form_ so that it is destroyed after it: members go in reverse order, and the
    // watcher has to outlive the window it watches.
    std::unique_ptr<testsupport::ModalWatcher> watcher_;
    std::unique_ptr<unitcalc::Form1> form_;
    // The link's text colour under the current theme, taken when the form is shown; linkLook()
    // needs it to recognise the default look.
    QColor defaultLinkColour_;
};

// The watcher exists before the form is built, so a dialog raised while the window starts is
// noticed too.
void Form1Test::init() {
    watcher_ = std::make_unique<testsupport::ModalWatcher>();
    showForm();
}

// The converter shows no dialog at all: any one fails the test.
void Form1Test::cleanup() {
    // The form goes first, so that anything it shows while being destroyed still counts; the
    // watcher has to stay alive until it has been questioned.
    form_.reset();
    testsupport::VerifyNoDialogLeft(*watcher_);
    watcher_.reset();
}

// Replaces the form that init() made when a test calls it again with another separator or under
// another palette. The waits matter because QApplication::focusWidget() is null while no window is
// active, and the key tests rely on focus. A failed QVERIFY here leaves only this helper, though
// the test is still marked as failed.
void Form1Test::showForm(char separator) {
    form_ = std::make_unique<unitcalc::Form1>(separator);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // QApplication::palette(widget) gives the application's colours for that widget's class, not a
    // colour set on the link itself, so the reference does not depend on how the link is styled.
    defaultLinkColour_ =
        QApplication::palette(find<QLabel>(QStringLiteral("lblURL"))).color(QPalette::WindowText);
}

// A look that matches none of the known ones is still returned, so the caller's comparison fails,
// with the colour, bold and underline found in the log to explain it.
Look Form1Test::linkLook() const {
    const QLabel* link = find<QLabel>(QStringLiteral("lblURL"));
    const Look look = unitcalc::test::LookOf(link, defaultLinkColour_);
    if (look != Look::Other) {
        return look;
    }
    qWarning("link has an unknown look: %s bold %d underline %d",
             qPrintable(link->palette().color(QPalette::WindowText).name()), link->font().bold(),
             link->font().underline());
    return look;
}

// A point in window coordinates over the named widget itself, not over one
// of its children.
QPoint Form1Test::pointOver(const QString& name) const {
    // The fixed offsets avoid the children: the centre of a frame could lie on a row control or
    // the link. They depend on the current layout, and hoverStyles checks with childAt() that a
    // point really hits the widget named.
    if (name == QLatin1String("Form1")) {
        return {3, 3};
    }
    const QWidget* widget = find<QWidget>(name);
    QPoint local = widget->rect().center();
    if (name == QLatin1String("Frame1")) {
        local = {4, 100};
    } else if (name == QLatin1String("Frame2")) {
        local = {20, 25};
    }
    // The controls are nested in frames, so a local point has to be mapped up to the window before
    // it can be used as a window coordinate.
    return widget->mapTo(form_.get(), local);
}

void Form1Test::startsWithEmptyInputsAndZeroOutputs() {
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(input(row)->text(), QString());
    }
    QCOMPARE(outputs(), QStringList(6, QStringLiteral("0.0")));
    QCOMPARE(QApplication::focusWidget(), input(0));
}

void Form1Test::windowFrameAndCaption() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Tovrimo  by Zeltor"));
    QCOMPARE(form_->size(), QSize(296, 233));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    QCOMPARE(form_->minimumSize(), QSize(296, 233));
    QCOMPARE(form_->maximumSize(), QSize(296, 233));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(form_->testAttribute(Qt::WA_QuitOnClose));

    // The icon must carry a picture of its own at these sizes, rather than leave one to be scaled.
    const QList<QSize> iconSizes = form_->windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 64}) {
        QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // Measures the client area against the screen area left free by panels. One pixel of slack
    // covers the rounding of halves, as with the odd height of 233.
    const QRect available = form_->screen()->availableGeometry();
    const QPoint offset = form_->geometry().center() - available.center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));

    // The blank at the end of the title belongs to the expected text.
    QCOMPARE(find<QGroupBox>(QStringLiteral("Frame1"))->title(), QStringLiteral("Tovrimo "));
    QCOMPARE(find<QGroupBox>(QStringLiteral("Frame2"))->title(), QString());
}

void Form1Test::fontsResolveToANamedFace_data() {
    QTest::addColumn<QString>("name");
    AddRow("window", "Form1");
    AddRow("input box", "Text1_0");
    AddRow("row label", "Label1_0");
    AddRow("link", "lblURL");
}

// The first installed face of those named serves: "MS Sans Serif" or a
// metric-compatible stand-in, never whatever the system's default sans serif
// is (DejaVu Sans on Debian, which is wider), and never a bitmap face that
// does not scale with the screen ("MS Sans Serif" on Windows).
void Form1Test::fontsResolveToANamedFace() {
    QFETCH(QString, name);
    // The form has to be taken directly, since find() looks only below it.
    const QWidget* widget = name == QLatin1String("Form1") ? form_.get() : find<QWidget>(name);
    QVERIFY(widget != nullptr);
    testsupport::VerifyResolvedFace(*widget, QStringLiteral("MS Sans Serif"));
}

void Form1Test::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // Twips divided by 15, rounded.
    const auto pixels = [](int twips) {
        // Dividing by 15.0 keeps the fraction for qRound: 100 twips are 6.67 and give 7 pixels,
        // where integer division would give 6.
        return qRound(twips / 15.0);
    };
    for (const unitcalc::Control& control : Table()) {
        // The window is left out because it has no parent control to compare with;
        // windowFrameAndCaption checks its size and position.
        if (control.kind == unitcalc::ControlKind::Window) {
            continue;
        }
        const unitcalc::Twips& box = control.box;
        AddRow(control.name.c_str(), Text(control.name), Text(control.parent),
               QRect(pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height)));
    }
}

void Form1Test::layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    const QWidget* widget = find<QWidget>(name);
    QVERIFY(widget != nullptr);
    // geometry() is relative to the parent widget, so the rectangle below means something only
    // once the parent is known to be the right one.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
}

void Form1Test::rowControls_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    for (std::size_t row = 0; row < unitcalc::kRows.size(); ++row) {
        const std::string label(unitcalc::kRows[row].label);
        AddRow(std::to_string(row).c_str(), static_cast<int>(row), Text(label));
    }
}

void Form1Test::rowControls() {
    QFETCH(int, row);
    QFETCH(QString, label);
    const QLabel* caption = find<QLabel>(QStringLiteral("Label1_%1").arg(row));
    QCOMPARE(caption->text(), label);
    QCOMPARE(caption->alignment(), Qt::AlignCenter);
    QVERIFY(caption->font().bold());
    QCOMPARE(caption->font().pointSizeF(), 8.25);
    // The buddy link is also where Qt takes the accessible label relation from, which
    // accessibleInterfaces checks in both directions.
    QCOMPARE(caption->buddy(), input(row));

    QCOMPARE(input(row)->alignment(), Qt::AlignCenter);
    QVERIFY(input(row)->isEnabled());
    QVERIFY(!input(row)->isReadOnly());
    // Only the first input box has an explicit white background.
    QCOMPARE(input(row)->testAttribute(Qt::WA_SetPalette), row == 0);
    if (row == 0) {
        QCOMPARE(input(row)->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    QCOMPARE(output(row)->alignment(), Qt::AlignCenter);
    // Being disabled keeps a result box out of the Tab order, which onlyTheInputsTakeFocus relies
    // on.
    QVERIFY(!output(row)->isEnabled());
    QVERIFY(output(row)->isReadOnly());
}

void Form1Test::firstInputStaysReadableUnderADarkTheme() {
    const QPalette original = QApplication::palette();
    // A failing QCOMPARE returns from the function at once, so the palette is put back by a scope
    // guard; otherwise the dark colours would carry over into the tests that follow.
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    QPalette dark = original;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // The form from init() was built under the original palette, so a new one is needed that
    // starts under the dark theme.
    showForm();

    const QPalette first = input(0)->palette();
    QCOMPARE(first.color(QPalette::Base), QColor(255, 255, 255));
    // With a fixed white background the theme's text colour, lightness 230 of 255, would hardly
    // show. The box therefore needs a dark text of its own, taken here as a lightness below 100.
    QVERIFY2(first.color(QPalette::Text).lightness() < 100,
             qPrintable(first.color(QPalette::Text).name()));
    // The other boxes keep the theme's colours.
    QCOMPARE(input(1)->palette().color(QPalette::Base), QColor(30, 30, 30));
    QCOMPARE(input(1)->palette().color(QPalette::Text), QColor(230, 230, 230));
}

// One row per entry of the control table, the window included. The role is derived from the kind
// of control, and the names and descriptions come from the table.
void Form1Test::accessibleInterfaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("labelledBy"); // a visible label naming it, both ways
    using unitcalc::ControlKind;
    for (const unitcalc::Control& control : Table()) {
        QAccessible::Role role = QAccessible::NoRole;
        QString labelledBy;
        switch (control.kind) {
        case ControlKind::Window:
            role = QAccessible::Window; // a "frame" to AT-SPI
            break;
        case ControlKind::Frame:
            role = QAccessible::Grouping;
            break;
        case ControlKind::Input:
            role = QAccessible::EditableText;
            // Input and label belong together by sharing a row number, so the label's object name
            // can be built from the input's row.
            labelledBy = Text(unitcalc::RowControlName(ControlKind::Label, control.row));
            break;
        case ControlKind::Label:
            role = QAccessible::StaticText;
            break;
        case ControlKind::Output:
            // A label names one control only: the result box is named after it.
            role = QAccessible::EditableText;
            break;
        case ControlKind::Link:
            role = QAccessible::Link;
            break;
        }
        // Without a name of its own a control is named by its caption or title.
        const std::string& name =
            control.accessibleName.empty() ? control.text : control.accessibleName;
        // The role goes in as an int because the column was declared as int, and Qt Test requires
        // a cell's type to match its column; the test converts it back.
        AddRow(control.name.c_str(), Text(control.name), int{role}, Text(name),
               Text(control.accessibleDescription), labelledBy);
    }
}

void Form1Test::accessibleInterfaces() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    QFETCH(QString, labelledBy);
    QWidget* widget = name == QLatin1String("Form1") ? form_.get() : find<QWidget>(name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Role(role));
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    // The label relation applies to input boxes alone; for other controls the column is empty and
    // the checks end here.
    if (labelledBy.isEmpty()) {
        return;
    }
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(find<QWidget>(labelledBy));
    QVERIFY(label != nullptr);
    // relations() gives pairs of the other interface and the kind of relation; the objects are all
    // that is needed here.
    const auto relatedBy = [](QAccessibleInterface* from, QAccessible::Relation relation) {
        QList<QAccessibleInterface*> related;
        for (const auto& [other, kind] : from->relations(relation)) {
            related << other;
        }
        return related;
    };
    // Asked from the box, the related object is its Label; asked from the label, the related
    // object is Labelled by it. Comparing pointers works because Qt keeps one interface per object
    // and returns it again on the next query.
    QVERIFY(relatedBy(accessible, QAccessible::Label).contains(label));
    QVERIFY(relatedBy(label, QAccessible::Labelled).contains(accessible));
}

// The Tab stops are the six input boxes, each with an English name; the
// link and the result boxes take no focus, and assistive technology is told
// so.
void Form1Test::onlyTheInputsTakeFocus() {
    QStringList focusable;
    QStringList toldFocusable;
    for (QWidget* widget : form_->findChildren<QWidget*>()) {
        // A disabled widget may still have a focus policy, so the policy alone would count the
        // result boxes as Tab stops.
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            focusable << widget->objectName();
        }
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible != nullptr && accessible->state().focusable) {
            toldFocusable << widget->objectName();
            QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        }
    }
    const QStringList inputs = {"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4", "Text1_5"};
    // findChildren() returns the widgets in the order of the object tree, so both lists are sorted
    // to match the expected one, which is in name order.
    focusable.sort();
    toldFocusable.sort();
    QCOMPARE(focusable, inputs);
    QCOMPARE(toldFocusable, inputs);
}

void Form1Test::linkIsFollowedByItsAccessibleAction() {
    const UrlRecorder recorder(*form_);
    QAccessibleInterface* link =
        QAccessible::queryAccessibleInterface(find<QWidget>(QStringLiteral("lblURL")));
    QVERIFY(link != nullptr);
    // The linked state is how assistive technology recognises the control as something to follow.
    QVERIFY(link->state().linked);
    QAccessibleActionInterface* actions = link->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    actions->doAction(QAccessibleActionInterface::pressAction());

    // Exactly one address is expected: an action that opened the site twice would fail here as
    // well as one that did nothing.
    QCOMPARE(recorder.urls(), std::vector<QUrl>{QUrl(QString::fromUtf8(unitcalc::kSiteAddress))});
    QCOMPARE(QApplication::focusWidget(), input(0));
}

// Walks forward through the six boxes with Tab, then back with Shift+Tab. Row 5 follows row 2
// because that is its place on the screen, which the comparison of y() confirms; y() is relative
// to the parent, so the values compare only between boxes in one frame.
void Form1Test::tabOrderRunsTopToBottom() {
    const QStringList order = {"Text1_0", "Text1_1", "Text1_2", "Text1_5", "Text1_3", "Text1_4"};
    QCOMPARE(QApplication::focusWidget()->objectName(), order.front());
    for (qsizetype i = 1; i < order.size(); ++i) {
        const int previousTop = QApplication::focusWidget()->y();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Retried for a while, since the focus may move only once events have been processed.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), order[i]);
        // Top to bottom on the screen too.
        QVERIFY(QApplication::focusWidget()->y() > previousTop);
    }
    // The forward walk ended on the last box, so the way back starts at the one before it, index
    // 4, and ends at index 0. Qt reports Shift+Tab as Key_Backtab.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
}

// One expected output per key typed. Row 0 divides by 1000: "4" gives 0.004, "4." is still 4, and
// "4.7" gives 0.0047. In row 3, which multiplies by 1000, the six refused keys between "1" and "2"
// leave 1000.0 standing until "12" gives 12000.0. In row 2 the second period is accepted into the
// box, but "1.2." leaves the output at 0.0012.
void Form1Test::typing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QStringList>("afterEachKey");
    AddRow("pF > nF 4.7", 0, "4.7", "4.7", QStringList{"0.004", "0.004", "0.0047"});
    AddRow("uF > pF 2", 4, "2", "2", QStringList{"2000000.0"});
    AddRow("letters, signs, blank and comma refused", 3, "1a-+, Z2", "12",
           QStringList{"1000.0", "1000.0", "1000.0", "1000.0", "1000.0", "1000.0", "1000.0",
                       "12000.0"});
    AddRow("second period reaches the box", 2, "1.2.", "1.2.",
           QStringList{"0.001", "0.001", "0.0012", "0.0012"});
}

void Form1Test::typing() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(QStringList, afterEachKey);
    // The loop indexes afterEachKey by key, so a data row with a missing entry must stop here.
    QCOMPARE(afterEachKey.size(), typed.size());

    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClicks(input(row), typed.mid(i, 1));
        // Built afresh for each key with the other five rows at "0.0", so a key that reached a
        // neighbouring row's output would show at once.
        QStringList expected(6, QStringLiteral("0.0"));
        expected[row] = afterEachKey[i];
        QCOMPARE(outputs(), expected);
    }
    QCOMPARE(input(row)->text(), boxText);
}

void Form1Test::outputsThatWouldNotChangeAreNotRewritten_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QStringList>("rewritten"); // after each key, comma-separated

    using Keys = QList<QKeyCombination>;
    // "4" turns 0.0 into 0.004 and the period changes nothing, so the second entry is empty; "7"
    // makes it 0.0047.
    AddRow("digit, period, digit", 0, Keys{Qt::Key_4, Qt::Key_Period, Qt::Key_7},
           QStringList{"Text2_0", "", "Text2_0"});
    // An input of zero converts to "0.0", the very text an empty row shows, so none of these keys
    // calls for a write.
    AddRow("a zero changes no text", 5, Keys{Qt::Key_0, Qt::Key_Period, Qt::Key_0},
           QStringList{"", "", ""});
    // The first Backspace empties the box and turns 2000.0 back into "0.0"; the second finds
    // nothing to delete.
    AddRow("back to empty", 3, Keys{Qt::Key_2, Qt::Key_Backspace, Qt::Key_Backspace},
           QStringList{"Text2_3", "Text2_3", ""});
}

// Every write of an output box reaches assistive technology as a text
// change, even "0.0" over "0.0": only the boxes whose text changes are
// written. A write is seen by the modified flag, which setText clears (the
// offscreen platform has no assistive technology to tell).
void Form1Test::outputsThatWouldNotChangeAreNotRewritten() {
    QFETCH(int, row);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, rewritten);

    for (qsizetype i = 0; i < keys.size(); ++i) {
        for (int other = 0; other < 6; ++other) {
            // All six flags are raised again before each key, so a cleared flag can only stem from
            // that key, and a write to another row's box is caught as well.
            output(other)->setModified(true);
        }
        QTest::keyClick(input(row), keys[i].key(), keys[i].keyboardModifiers());
        QStringList written;
        for (int other = 0; other < 6; ++other) {
            if (!output(other)->isModified()) {
                written << output(other)->objectName();
            }
        }
        // The names are collected in row order; an empty expected text means that no box was
        // written.
        QCOMPARE(written.join(QLatin1Char(',')), rewritten[i]);
    }
}

void Form1Test::deleting_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QStringList>("afterEachKey");

    using Keys = QList<QKeyCombination>;
    // Moving the cursor or selecting must leave the output alone, so those steps repeat the value
    // before them. In row 1, which divides by 1000000, Home keeps 0.000047, deleting the "4"
    // leaves "7" and 0.000007, and deleting the last digit brings back "0.0".
    AddRow("backspace", 2, "47", Keys{Qt::Key_Backspace, Qt::Key_Backspace},
           QStringList{"0.004", "0.0"});
    AddRow("home and delete", 1, "47", Keys{Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete},
           QStringList{"0.000047", "0.000007", "0.0"});
    AddRow("select to start and delete", 5, "3.3",
           Keys{Qt::Key_End, Qt::ShiftModifier | Qt::Key_Home, Qt::Key_Delete},
           QStringList{"3300.0", "3300.0", "0.0"});
}

void Form1Test::deleting() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, afterEachKey);

    QTest::keyClicks(input(row), typed);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTest::keyClick(input(row), keys[i].key(), keys[i].keyboardModifiers());
        QCOMPARE(output(row)->text(), afterEachKey[i]);
    }
}

// On xcb, Delete and Tab carry the texts 127 and 9: they are still keys, not
// characters, and must not be filtered.
void Form1Test::deleteAndTabKeepTheirWorkWithTheirXcbTexts() {
    QTest::keyClicks(input(0), QStringLiteral("47"));
    QTest::keyClick(input(0), Qt::Key_Home);
    // sendKeyEvent() is used because it takes the key's text as an argument. Deleting the "4" at
    // the start leaves "7", and 7 / 1000 is 0.007.
    QTest::sendKeyEvent(QTest::Click, input(0), Qt::Key_Delete, QString(QChar(127)),
                        Qt::NoModifier);
    QCOMPARE(input(0)->text(), QStringLiteral("7"));
    QCOMPARE(output(0)->text(), QStringLiteral("0.007"));
    QTest::sendKeyEvent(QTest::Click, input(0), Qt::Key_Tab, QString(QChar(9)), Qt::NoModifier);
    QTRY_COMPARE(QApplication::focusWidget(), input(1));
}

void Form1Test::pasteBypassesTheKeyFilter_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    AddRow("1.2.3 after 1.2 keeps the output", 2, "1.2", "1.2.3", "0.0012", "0.0012");
    AddRow("letters keep the output", 0, "4", "abc", "0.004", "0.004");
    AddRow("a number converts", 3, "1", "-2.5", "1000.0", "-2500.0");
}

void Form1Test::pasteBypassesTheKeyFilter() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QTest::keyClicks(input(row), typed);
    QCOMPARE(output(row)->text(), before);
    // The clipboard is shared by the whole application and survives the form, so a test that
    // pastes sets it first.
    QGuiApplication::clipboard()->setText(pasted);
    // What the context menu's Paste does: replace the selection.
    input(row)->selectAll();
    input(row)->paste();
    QCOMPARE(input(row)->text(), pasted);
    QCOMPARE(output(row)->text(), after);
}

void Form1Test::refusedKeysDoNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Default-constructed flags hold no modifier. The variable also gives the cells the exact type
    // that the column was declared with.
    const Qt::KeyboardModifiers none;
    // Qt Test attaches the letter, xcb the control code: both are refused.
    AddRow("Ctrl+C letter", int{Qt::Key_C}, ctrl, "c");
    AddRow("Ctrl+C code", int{Qt::Key_C}, ctrl, QString(QChar(3)));
    AddRow("Ctrl+V letter", int{Qt::Key_V}, ctrl, "v");
    AddRow("Ctrl+V code", int{Qt::Key_V}, ctrl, QString(QChar(22)));
    AddRow("Ctrl+X letter", int{Qt::Key_X}, ctrl, "x");
    AddRow("Ctrl+X code", int{Qt::Key_X}, ctrl, QString(QChar(24)));
    AddRow("Ctrl+Z undo", int{Qt::Key_Z}, ctrl, QString(QChar(26)));
    // The same text 127 accompanies a plain Delete in deleteAndTabKeepTheirWorkWithTheirXcbTexts,
    // and that key must work; the text alone therefore cannot decide whether a key is refused.
    AddRow("Ctrl+Backspace", int{Qt::Key_Backspace}, ctrl, QString(QChar(127)));
    AddRow("Return", int{Qt::Key_Return}, none, "\r");
    AddRow("Enter", int{Qt::Key_Enter}, Qt::KeyboardModifiers(Qt::KeypadModifier), "\r");
    AddRow("minus", int{Qt::Key_Minus}, none, "-");
    AddRow("blank", int{Qt::Key_Space}, none, " ");
    AddRow("micro sign", int{Qt::Key_mu}, none, QString(QChar(0xB5)));
    // An Arabic-Indic digit one.
    AddRow("beyond Latin-1", int{Qt::Key_unknown}, none, QString(QChar(0x0661)));
}

// The box starts as "12", fully selected, with "9" on the clipboard, so that a key that slipped
// through leaves a trace: a character or paste would replace the selection, a copy would put "12"
// on the clipboard. The Arabic-Indic digit shows that being a digit in Unicode is not enough to be
// accepted.
void Form1Test::refusedKeysDoNothing() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);

    QLineEdit* box = input(1);
    QTest::keyClicks(box, QStringLiteral("12"));
    // Without a selection, copy and cut would have nothing to act on and the Ctrl+C and Ctrl+X
    // rows would prove nothing.
    box->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    QSignalSpy returns(box, &QLineEdit::returnPressed);

    // Sent with an explicit text, since the rows differ in just that: the same Ctrl+C comes once
    // as a letter and once as a control code.
    QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(key), text, modifiers);

    // A copy would change the clipboard, a cut or paste the text, an undo or
    // a word deletion the text, and Return would reach the box.
    QCOMPARE(box->text(), QStringLiteral("12"));
    QCOMPARE(box->selectedText(), QStringLiteral("12"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("9"));
    QCOMPARE(returns.count(), 0);
    QCOMPARE(output(1)->text(), QStringLiteral("0.000012"));
}

// Composed text arrives as one commit string rather than as keys, and is filtered character by
// character: of "4x,7 " the two digits remain. The comma goes too, because the separator here is a
// period. 47 / 1000 gives 0.047.
void Form1Test::inputMethodTextIsFiltered() {
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("4x,7 "));
    QApplication::sendEvent(input(0), &event);
    QCOMPARE(input(0)->text(), QStringLiteral("47"));
    QCOMPARE(output(0)->text(), QStringLiteral("0.047"));
}

// Covers the three ways text gets in under a comma separator. Typed and composed periods are
// turned into commas, so "2.5" becomes "2,5" and 2500,0, whereas pasted text stays as it is.
void Form1Test::commaSeparator() {
    showForm(',');
    QTest::keyClicks(input(0), QStringLiteral("4,7"));
    QCOMPARE(input(0)->text(), QStringLiteral("4,7"));
    QCOMPARE(output(0)->text(), QStringLiteral("0,0047"));
    // A typed period enters as the separator.
    QTest::keyClicks(input(3), QStringLiteral("2.5"));
    QCOMPARE(input(3)->text(), QStringLiteral("2,5"));
    QCOMPARE(output(3)->text(), QStringLiteral("2500,0"));
    // So does a composed one.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("1.5"));
    QApplication::sendEvent(input(1), &composed);
    // 1,5 / 1000000 is written out in full as 0,0000015, not with an exponent.
    QCOMPARE(input(1)->text(), QStringLiteral("1,5"));
    QCOMPARE(output(1)->text(), QStringLiteral("0,0000015"));
    // A pasted one stays a period, which is no number here: the output stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("3.5"));
    input(3)->selectAll();
    input(3)->paste();
    QCOMPARE(input(3)->text(), QStringLiteral("3.5"));
    QCOMPARE(output(3)->text(), QStringLiteral("2500,0"));
    // The empty-row text is fixed, whatever the separator.
    QCOMPARE(output(2)->text(), QStringLiteral("0.0"));
}

void Form1Test::periodEntersAsTheLocalesSeparator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("firstRow");
    // Every row enters 2.5 into row 0, giving 2.5 / 1000 = 0.0025; just the separator differs, in
    // the box and in the output alike.
    AddRow("en_US", "en_US", false, "2.5", "0.0025");
    AddRow("es_ES", "es_ES", false, "2,5", "0,0025");
    AddRow("de_DE", "de_DE", false, "2,5", "0,0025");
    AddRow("de_DE keypad", "de_DE", true, "2,5", "0,0025");
}

// The window as it starts under the locale: the separator as the program
// reads it from the regional settings, then "2", ".", "5" typed.
void Form1Test::periodEntersAsTheLocalesSeparator() {
    QFETCH(QString, locale);
    QFETCH(bool, keypad);
    QFETCH(QString, boxText);
    QFETCH(QString, firstRow);
    showForm(unitcalc::DecimalSeparatorOf(QLocale(locale)));
    // The keypad flag marks the events as coming from the numeric pad; its period has to be turned
    // into the separator as the main one is.
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Click, input(0), Qt::Key_2, QStringLiteral("2"), modifiers);
    QTest::sendKeyEvent(QTest::Click, input(0), Qt::Key_Period, QStringLiteral("."), modifiers);
    QTest::sendKeyEvent(QTest::Click, input(0), Qt::Key_5, QStringLiteral("5"), modifiers);
    QCOMPARE(input(0)->text(), boxText);
    QCOMPARE(output(0)->text(), firstRow);
}

// A desktop's shortcut may ask for a maximize all the same.
void Form1Test::maximizingIsUndone() {
    form_->setWindowState(Qt::WindowMaximized);
    // The window system may report the new state later, and undoing it takes further events, so
    // the check is retried instead of made once.
    QTRY_VERIFY(!form_->isMaximized());
    QCOMPARE(form_->size(), QSize(296, 233));
}

void Form1Test::linkStartsWithSiteNameAndDefaultLook() {
    const QLabel* link = find<QLabel>(QStringLiteral("lblURL"));
    QCOMPARE(link->text(), QString::fromUtf8(unitcalc::kSiteName));
    QCOMPARE(link->toolTip(), QStringLiteral("Click here to take me to ") + unitcalc::kSiteName);
    QCOMPARE(link->alignment(), Qt::AlignCenter);
    QCOMPARE(link->font().pointSizeF(), 8.25);
    QCOMPARE(linkLook(), Look::Default);

    // Above 100 % the cursor is the 2x picture; X takes its hot spot in the
    // picture's pixels, the other platforms in the window's units.
    const QCursor cursor = link->cursor();
    // Any ratio above 1, such as 1.25, takes the 2x picture: 64 by 64 pixels with a ratio of 2,
    // still 32 by 32 in window units.
    const int scale = qApp->devicePixelRatio() > 1.0 ? 2 : 1;
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32) * scale);
    QCOMPARE(cursor.pixmap().devicePixelRatio(), qreal(scale));
    // At scale 2 the expected hot spot is (24, 2) on xcb and (12, 1) elsewhere, the same spot of
    // the drawing in different units.
    QCOMPARE(cursor.hotSpot(),
             QPoint(12, 1) * (QGuiApplication::platformName() == QLatin1String("xcb") ? scale : 1));
}

// The 2x cursor is the 1x one with every pixel doubled, so its pixel (24, 2)
// is the fingertip of the 1x hot spot (12, 1).
void Form1Test::cursorAtTwiceTheSizeIsTheSameDrawing() {
    // Both pictures are brought to one format, so that the pixel comparison does not depend on how
    // the files store their colours.
    const QImage plain =
        QImage(":/unitcalc/pointing-hand.png").convertToFormat(QImage::Format_ARGB32);
    const QImage sharp =
        QImage(":/unitcalc/pointing-hand@2x.png").convertToFormat(QImage::Format_ARGB32);
    // Qt derives this ratio from the "@2x" in the file name. size() counts picture pixels whatever
    // the ratio, hence the doubled size below.
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.size(), plain.size() * 2);
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            // Integer division maps each 2 by 2 block onto one source pixel: x = 24 and x = 25
            // both read x = 12 of the plain picture.
            if (sharp.pixel(x, y) != plain.pixel(x / 2, y / 2)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
    // qRgb() is fully opaque, so this also shows that the hot spot lies on the drawn hand and not
    // on a transparent pixel.
    QCOMPARE(plain.pixel(12, 1), qRgb(0, 0, 0));
    QCOMPARE(sharp.pixel(24, 2), qRgb(0, 0, 0));
}

// Moving over the link highlights it; moving over a frame or the bare window makes it normal; row
// controls leave it as it was. Normal is distinct from the default look: a move over Frame1
// changes the link from default to normal even if it was not highlighted before.
void Form1Test::hoverStyles_data() {
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QList<Look>>("looks"); // after each move

    const Look H = Look::Highlighted;
    const Look N = Look::Normal;
    const Look D = Look::Default;
    using Looks = QList<Look>;
    AddRow("label then Frame2", QStringList{"lblURL", "Frame2"}, Looks{H, N});
    AddRow("label then bare window", QStringList{"lblURL", "Form1"}, Looks{H, N});
    AddRow("label then Frame1", QStringList{"lblURL", "Frame1"}, Looks{H, N});
    AddRow("row controls keep the highlight",
           QStringList{"lblURL", "Text1_0", "Label1_3", "Text2_5", "Frame2"}, Looks{H, H, H, H, N});
    AddRow("highlighted again", QStringList{"lblURL", "Frame2", "lblURL"}, Looks{H, N, H});
    AddRow("frame first gives normal", QStringList{"Frame1"}, Looks{N});
    AddRow("row controls keep the default", QStringList{"Text2_2", "Label1_0"}, Looks{D, D});
    AddRow("out of the window keeps the highlight",
           QStringList{"lblURL", kOutOfTheWindow, "Frame2"}, Looks{H, H, N});
}

void Form1Test::hoverStyles() {
    QFETCH(QStringList, moves);
    QFETCH(QList<Look>, looks);
    QCOMPARE(looks.size(), moves.size());

    // Moves are sent to the window rather than to a widget, so Qt itself picks the widget under
    // the point, as it does for a real pointer.
    QWindow* window = form_->windowHandle();
    for (qsizetype i = 0; i < moves.size(); ++i) {
        if (moves[i] == kOutOfTheWindow) {
            // What the window system sends: no move, only leave events.
            for (QWidget* left :
                 {find<QWidget>(QStringLiteral("lblURL")), find<QWidget>(QStringLiteral("Frame2")),
                  static_cast<QWidget*>(form_.get())}) {
                // The leave events go to the link, its surroundings and the form, and none of them
                // may take the highlight away; the next move, over Frame2, does.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(left, &leave);
            }
            QCOMPARE(linkLook(), looks[i]);
            continue;
        }
        const QPoint point = pointOver(moves[i]);
        const QWidget* under = form_->childAt(point);
        // Guards the test itself: if the layout changed and a point from pointOver() fell on
        // another widget, this fails rather than the look. childAt() returns null over the bare
        // window, which stands for "Form1".
        QCOMPARE(under == nullptr ? QStringLiteral("Form1") : under->objectName(), moves[i]);
        QTest::mouseMove(window, point);
        QCOMPARE(linkLook(), looks[i]);
    }
}

void Form1Test::linkClick_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("opened");
    AddRow("left click opens the site", int{Qt::LeftButton}, 1);
    AddRow("right click does not", int{Qt::RightButton}, 0);
}

void Form1Test::linkClick() {
    QFETCH(int, button);
    QFETCH(int, opened);
    const UrlRecorder recorder(*form_);

    // Clicking at a point in the window also proves that the link is reachable there, which
    // sending the event to the label directly would not.
    QTest::mouseClick(form_->windowHandle(), static_cast<Qt::MouseButton>(button), {},
                      pointOver(QStringLiteral("lblURL")));

    QCOMPARE(static_cast<int>(recorder.urls().size()), opened);
    if (opened > 0) {
        QCOMPARE(recorder.urls().front(), QUrl(QString::fromUtf8(unitcalc::kSiteAddress)));
    }
    // Following the link must not close or hide the converter.
    QVERIFY(form_->isVisible());
}

void Form1Test::failedOpenShowsNothing() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QSKIP("only the offscreen platform is sure to fail opening a browser; on Windows "
              "linkClickReachesTheShell gives the click the shell's failures");
    }
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // Besides keeping the expected warning quiet, ignoreMessage() fails the test if the warning
    // does not come, so this also proves that an opening was tried and failed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl")));

    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      pointOver(QStringLiteral("lblURL")));
    // A modal box would have been shown and answered inside the click, and
    // fail the test in cleanup().

    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QVERIFY(form_->isVisible());
    QCOMPARE(outputs(), QStringList(6, QStringLiteral("0.0")));
}

// The shell's answer: above 32 it opened the address, up to 32 it failed.
void Form1Test::linkClickReachesTheShell_data() {
#ifdef Q_OS_WIN
    QTest::addColumn<int>("answer");
    // The rows lie on both sides of the limit: 42 is a success, and SE_ERR_DLLNOTFOUND is 32, the
    // largest value that still means failure.
    AddRow("the shell opens it", 42);
    AddRow("highest failure", int{SE_ERR_DLLNOTFOUND});
    AddRow("no program for the address", int{SE_ERR_NOASSOC});
    AddRow("out of resources", 0);
#else
    // Skipping in the data function skips the test as a whole, so its body, empty on this
    // platform, is not reported as passed.
    QSKIP("the shell call is the Windows build's; failedOpenShowsNothing covers the desktop's "
          "failure here");
#endif
}

// The real link, the real window's own opener, and in the shell's place a
// stand-in that sees exactly what the shell would.
void Form1Test::linkClickReachesTheShell() {
#ifdef Q_OS_WIN
    QFETCH(int, answer);
    // 1234 / 1000 gives 1.234, so the comparison at the end works on a result that differs from
    // the starting "0.0".
    QTest::keyClicks(input(0), QStringLiteral("1234"));
    const QStringList outputsBefore = outputs();
    QCOMPARE(outputsBefore.front(), QStringLiteral("1.234"));
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // Made before the click and alive until the function returns, even early through a failed
    // check, so the shell call it replaced is put back on every way out.
    const ShellStandIn shell(answer);

    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      pointOver(QStringLiteral("lblURL")));

    QCOMPARE(static_cast<int>(shell.calls().size()), 1);
    const ShellCall& call = shell.calls().front();
    // The shell is given the converter's own window as the owner.
    QCOMPARE(call.owner, reinterpret_cast<HWND>(form_->winId()));
    // Both must be present before they are dereferenced below; a null pointer from the caller
    // would have left them empty.
    QVERIFY(call.verb && call.file);
    QCOMPARE(*call.verb, QStringLiteral("open"));
    QCOMPARE(*call.file,
             QUrl(QString::fromUtf8(unitcalc::kSiteAddress)).toString(QUrl::FullyEncoded));
    // Parameters and folder have to arrive as null pointers; an empty string would count as
    // present and fail.
    QVERIFY2(!call.parameters, qPrintable(call.parameters.value_or(QString())));
    QVERIFY2(!call.folder, qPrintable(call.folder.value_or(QString())));
    QCOMPARE(call.show, SW_SHOWMAXIMIZED);

    // Whatever the answer, nothing shows: a modal box would have been shown
    // and answered inside the click, and fail the test in cleanup().
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QVERIFY(form_->isVisible());
    QCOMPARE(outputs(), outputsBefore);
#endif
}

void Form1Test::unloadEndsTheProgram() {
    // Another open window must not keep the program alive.
    QWidget other;
    // Qt's own rule ends the loop when the last window closes. With this one still open, exec()
    // has to end because of the form's closing alone.
    other.show();
    // A zero timer fires only once exec() is processing events, so the form is closed inside the
    // running loop.
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // A fail-safe only: ends a loop that closing did not end.
    QTimer guard;
    guard.setSingleShot(true);
    // Ends the loop with code 1, so a run that needed the fail-safe after ten seconds shows up as
    // a mismatch with the expected 0.
    connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    QCOMPARE(QApplication::exec(), 0);
    // Closing only hides the form: form_ still owns it, which allows this check, and cleanup()
    // destroys it later.
    QVERIFY(!form_->isVisible());
    QVERIFY(other.isVisible());
}

CAPTOOLS_GUI_TEST_MAIN(Form1Test)

#include "form1_tests.moc"
