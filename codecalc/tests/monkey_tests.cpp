// A monkey on the calculator window: thousands of random user actions
// (typing, editing keys, clipboard, pastes, focus moves, clicks, unit picks,
// "Calcular", banner ticks, pointer moves), with the window's invariants
// checked after every one of them.
//
// MONKEY_SEED chooses the run (default below) and MONKEY_ACTIONS its length;
// MONKEY_TRACE=1 prints each action as it is done, for a run that crashes. A
// broken invariant prints the seed and the whole action list.

// clang-format off
#include <QPushButton> // before guitest.h, which needs the complete QAbstractButton
// clang-format on

#include "capacitance.h"
#include "form1.h"
#include "guitest.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using codecalc::Form1;

namespace {

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultActions = 3000;

const QString kTitle = QString::fromUtf8(codecalc::kApplicationTitle);

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Characters a technician's keyboard, clipboard or input method may bring:
// the digits and signs of numbers, both separators, letters, blanks and
// controls, and non-ASCII text including a character outside the BMP.
const QStringList kCharacters = {
    "0",      "1",
    "2",      "3",
    "4",      "5",
    "6",      "7",
    "8",      "9",
    "0",      "1",
    "4",      "7",
    ".",      ",",
    "e",      "E",
    "+",      "-",
    " ",      "a",
    "Z",      "x",
    "_",      "'",
    "\t",     "\n",
    "µ",      "ñ",
    "€",      "中",
    "😀",      "\u00a0",
    "\u2212", "٣",
    "１",     QString(QChar(0)),
};

// Control and other invisible characters as \uXXXX, so that a logged text
// shows exactly what was typed or pasted.
QString Visible(const QString& text) {
    QString shown;
    for (const QChar character : text) {
        if (character.isPrint() && character != QLatin1Char('\\')) {
            shown += character;
        } else {
            shown += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

// The offscreen platform warns of every window feature it lacks (raise,
// keyboard grabs, size hints) each time the list opens; thousands of such
// lines would bury the log.
QtMessageHandler previousHandler = nullptr;
void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QStringLiteral("This plugin does not support"))) {
        return;
    }
    previousHandler(type, context, message);
}

// A context menu entry as the user reads it: "&Paste\tCtrl+V" is "Paste".
QString EntryName(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// One numbered line of the action list, on stderr beside the test's output.
void PrintAction(qsizetype index, const QString& action) {
    std::fputs(qPrintable(QString::number(index) + QStringLiteral(": ") + action + u'\n'), stderr);
}

class Random {
public:
    explicit Random(std::uint64_t seed)
        : engine_(seed) {}

    // Plain modulo keeps the sequence the same with every standard library.
    int Below(int bound) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(bound)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <typename T> const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }
    // A point of the rectangle 0,0 to size. (Two statements: the order in
    // which a call's arguments run differs between compilers.)
    QPoint PointIn(const QSize& size) {
        const int x = Below(size.width());
        const int y = Below(size.height());
        return {x, y};
    }
    QString Character() { return kCharacters.at(Below(static_cast<int>(kCharacters.size()))); }

    // Half the time something number-like (with sign, separator and exponent
    // in places that read and places that do not), otherwise any characters.
    QString Text(char separator) {
        QString text;
        if (OneIn(2)) {
            const QString pieces[] = {"-", "+", " ", QString(QLatin1Char(separator)), "E", "e"};
            const int length = 1 + Below(8);
            for (int i = 0; i < length; ++i) {
                text += OneIn(3) ? pieces[Below(6)] : QString::number(Below(10));
            }
            if (OneIn(4)) {
                // Often at the edges of the extended range, where a unit
                // change overflows or a value underflows to zero.
                static const std::vector<int> edges = {4928,  4929,  4930,  4931,  4932, 4933,
                                                       -4930, -4940, -4951, -4960, 308,  -308};
                const int exponent = OneIn(2) ? Pick(edges) : Below(10000) - 5000;
                text += QStringLiteral("E") + QString::number(exponent);
            }
            return text;
        }
        const int length = OneIn(8) ? Below(40) : Below(6);
        for (int i = 0; i < length; ++i) {
            text += Character();
        }
        return text;
    }

private:
    std::mt19937_64 engine_;
};

// What a modal box showed, with the value field's text at that moment.
struct SeenDialog {
    QString kind;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString valueText;
};

// Answers every dialog the moment its modal loop starts (a zero-time shot
// runs inside that loop), so that no action waits for a box.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(const QLineEdit* valueField)
        : valueField_(valueField) {
        qApp->installEventFilter(this);
    }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

    std::vector<SeenDialog> Take() { return std::exchange(seen_, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) {
            return false;
        }
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr) {
            return false;
        }
        SeenDialog seen{QString::fromLatin1(dialog->metaObject()->className()),
                        dialog->windowTitle(),
                        {},
                        QMessageBox::NoIcon,
                        {},
                        valueField_->text()};
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box != nullptr) {
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
        }
        seen_.push_back(seen);
        QTimer::singleShot(0, dialog, [dialog, box] {
            if (box != nullptr && box->defaultButton() != nullptr) {
                box->defaultButton()->click();
            } else {
                dialog->reject();
            }
        });
        return false;
    }

private:
    const QLineEdit* valueField_;
    std::vector<SeenDialog> seen_;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(QuietPlatformWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void randomActionsKeepTheWindowConsistent_data();
    void randomActionsKeepTheWindowConsistent();

private:
    QString Act(Random& random);
    QString Key(Random& random);
    QString Click(Random& random, QWidget* target);
    QString ContextMenu(Random& random, QLineEdit* field);
    QString PickInPopup(Random& random);
    QString SettlePopup(Random& random);
    [[nodiscard]] QString BrokenInvariant(const std::vector<SeenDialog>& dialogs) const;
    [[nodiscard]] bool IsValue(const QString& text) const;
    [[nodiscard]] QWidget* Focused() const;

    char separator_ = '.';
    QString actionFault_; // an action that could not be done as meant
    std::unique_ptr<Form1> form_;
    QLineEdit* edit4_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPushButton* button_ = nullptr;
    std::vector<QWidget*> clickable_;
    std::vector<QLabel*> banners_; // upper pair, then lower pair
};

QWidget* MonkeyTest::Focused() const {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : form_.get();
}

bool MonkeyTest::IsValue(const QString& text) const {
    try {
        static_cast<void>(codecalc::ParseValue(text.toStdString(), separator_));
        return true;
    } catch (const codecalc::ConversionError&) {
    } catch (const codecalc::OverflowError&) {
    }
    return false;
}

// A left click where a user would click: a random point of the control,
// delivered through the window so that it lands on whatever is there.
QString MonkeyTest::Click(Random& random, QWidget* target) {
    const QPoint inside = random.PointIn(target->size());
    const QPoint point = target->mapTo(form_.get(), inside);
    // Now and then a double click, which selects a word in a field.
    const bool twice = random.OneIn(8);
    if (twice) {
        QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, {}, point);
    } else {
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, point);
    }
    return QStringLiteral("%1 %2 at %3,%4")
        .arg(twice ? "double-click" : "click")
        .arg(target->objectName())
        .arg(point.x())
        .arg(point.y());
}

// A right click on the field opens its own context menu; the user then picks
// one of its enabled entries (Paste half the time) or dismisses it.
QString MonkeyTest::ContextMenu(Random& random, QLineEdit* field) {
    const QPoint inside = random.PointIn(field->size());
    const QPoint point = field->mapTo(form_.get(), inside);
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, point);
    QString done = QStringLiteral("right click %1 at %2,%3")
                       .arg(field->objectName())
                       .arg(point.x())
                       .arg(point.y());
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return done + QStringLiteral(", no menu");
    }
    std::vector<QAction*> enabled;
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            enabled.push_back(action);
            if (EntryName(action) == QStringLiteral("Paste")) {
                paste = action;
            }
        }
    }
    QAction* chosen = nullptr;
    if (!random.OneIn(6) && !enabled.empty()) {
        chosen = paste != nullptr && random.OneIn(2) ? paste : random.Pick(enabled);
    }
    if (chosen == nullptr) {
        QTest::keyClick(menu, Qt::Key_Escape);
        done += QStringLiteral(", Escape");
    } else {
        done += QStringLiteral(", ") + EntryName(chosen);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }
    if (menu != nullptr && menu->isVisible()) {
        menu->close();
        done += QStringLiteral(", menu closed");
    }
    return done;
}

QString MonkeyTest::Key(Random& random) {
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    static const std::vector<Press> presses = {
        {Qt::Key_Backspace, {}, "Backspace"},
        {Qt::Key_Delete, {}, "Delete"},
        {Qt::Key_Left, {}, "Left"},
        {Qt::Key_Right, {}, "Right"},
        {Qt::Key_Up, {}, "Up"},
        {Qt::Key_Down, {}, "Down"},
        {Qt::Key_Home, {}, "Home"},
        {Qt::Key_End, {}, "End"},
        {Qt::Key_PageUp, {}, "PageUp"},
        {Qt::Key_PageDown, {}, "PageDown"},
        {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
        {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
        {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
        {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
        {Qt::Key_Return, {}, "Return"},
        {Qt::Key_Escape, {}, "Escape"},
        {Qt::Key_Space, {}, "Space"},
        {Qt::Key_Insert, {}, "Insert"},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
        {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert"},
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
    };
    const Press& press = random.Pick(presses);
    QWidget* target = Focused();
    QTest::keyClick(target, press.key, press.modifiers);
    return QStringLiteral("key %1 in %2").arg(press.name, target->objectName());
}

// Opens the list where it is and moves in it; chooses or cancels.
QString MonkeyTest::PickInPopup(Random& random) {
    combo_->showPopup();
    return QStringLiteral("open the list") + SettlePopup(random);
}

// A list left open by a key or a click is closed again the way a user would
// close it, so that every action starts with the window itself in front.
QString MonkeyTest::SettlePopup(Random& random) {
    QAbstractItemView* view = combo_->view();
    if (!view->isVisible()) {
        return {};
    }
    QString done;
    for (int steps = random.Below(4); steps > 0; --steps) {
        const bool down = random.OneIn(2);
        QTest::keyClick(view, down ? Qt::Key_Down : Qt::Key_Up);
        done += down ? QStringLiteral(", Down") : QStringLiteral(", Up");
    }
    const bool choose = !random.OneIn(4);
    QTest::keyClick(view, choose ? Qt::Key_Return : Qt::Key_Escape);
    done += choose ? QStringLiteral(", Return") : QStringLiteral(", Escape");
    if (view->isVisible()) {
        combo_->hidePopup();
        done += QStringLiteral(", hidden");
    }
    return QStringLiteral(" (list:%1)").arg(done.mid(1));
}

QString MonkeyTest::Act(Random& random) {
    const int roll = random.Below(100);
    if (roll < 30) {
        const QString character = random.Character();
        const QChar first = character.front();
        // Qt's key codes are the upper-case Latin-1 codes; other text has none.
        const bool latin1 = first.unicode() >= u' ' && first.unicode() < 0x100;
        const auto key =
            latin1 ? static_cast<Qt::Key>(first.unicode() >= u'a' && first.unicode() <= u'z'
                                              ? first.toUpper().unicode()
                                              : first.unicode())
                   : Qt::Key_unknown;
        QWidget* target = Focused();
        QTest::sendKeyEvent(QTest::Click, target, key, character, Qt::NoModifier);
        return QStringLiteral("type U+%1 in %2")
            .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0'))
            .arg(target->objectName());
    }
    if (roll < 55) {
        return Key(random);
    }
    if (roll < 63) {
        const bool back = random.OneIn(3);
        QWidget* target = Focused();
        QTest::keyClick(target, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        return QStringLiteral("%1 from %2").arg(back ? "Shift+Tab" : "Tab", target->objectName());
    }
    if (roll < 67) {
        const QString text = random.Text(separator_);
        QGuiApplication::clipboard()->setText(text);
        return QStringLiteral("clipboard \"%1\"").arg(Visible(text));
    }
    if (roll < 72) {
        // The context menu, for real or as its Paste does it: the click
        // that opens the menu gives the field focus first, then the
        // clipboard's text goes in.
        QLineEdit* field = random.OneIn(2) ? edit4_ : edit1_;
        QString done;
        if (random.OneIn(2)) {
            const QString text = random.Text(separator_);
            QGuiApplication::clipboard()->setText(text);
            done += QStringLiteral("clipboard \"%1\", ").arg(Visible(text));
        }
        if (random.OneIn(2)) {
            return done + ContextMenu(random, field);
        }
        if (QApplication::focusWidget() != field) {
            done += Click(random, field) + QStringLiteral(", ");
        }
        field->paste();
        return done + QStringLiteral("paste() in ") + field->objectName();
    }
    if (roll < 82) {
        return Click(random, random.Pick(clickable_));
    }
    if (roll < 86) {
        return Click(random, button_);
    }
    if (roll < 89) {
        return PickInPopup(random);
    }
    if (roll < 91) {
        const int delta = random.OneIn(2) ? 120 : -120;
        const QPoint at(combo_->width() / 2, combo_->height() / 2);
        QWheelEvent wheel(at, combo_->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo_, &wheel);
        return QStringLiteral("wheel %1 over the list").arg(delta);
    }
    if (roll < 97) {
        // Half through the timers' own timeouts, half straight to the handlers.
        const bool upper = random.OneIn(2);
        if (random.OneIn(2)) {
            auto* timer = form_->findChild<QTimer*>(upper ? "Timer1" : "Timer2");
            if (!QMetaObject::invokeMethod(timer, "timeout")) {
                actionFault_ = QStringLiteral("the timer's timeout could not be fired");
            }
            return QStringLiteral("%1 timeout").arg(upper ? "Timer1" : "Timer2");
        }
        upper ? form_->Timer1Timer() : form_->Timer2Timer();
        return upper ? QStringLiteral("Timer1Timer") : QStringLiteral("Timer2Timer");
    }
    if (roll < 98) {
        // Minimized and brought back: shown again, the window keeps its unit.
        form_->showMinimized();
        QCoreApplication::processEvents();
        form_->showNormal();
        return QStringLiteral("minimize and restore");
    }
    const QPoint point = random.PointIn(form_->size());
    QTest::mouseMove(form_->windowHandle(), point);
    return QStringLiteral("move to %1,%2").arg(point.x()).arg(point.y());
}

QString MonkeyTest::BrokenInvariant(const std::vector<SeenDialog>& dialogs) const {
    if (!actionFault_.isEmpty()) {
        return actionFault_;
    }
    if (!form_->isVisible()) {
        return QStringLiteral("the window closed");
    }
    for (std::size_t pair = 0; pair < 2; ++pair) {
        const bool first = banners_[pair * 2]->isVisibleTo(form_.get());
        const bool second = banners_[pair * 2 + 1]->isVisibleTo(form_.get());
        if (first == second) {
            return QStringLiteral("%1 and %2 both %3")
                .arg(banners_[pair * 2]->objectName(), banners_[pair * 2 + 1]->objectName(),
                     first ? "showing" : "hidden");
        }
    }
    try {
        const codecalc::Exponent shown =
            codecalc::UnitExponent(combo_->currentText().toStdString());
        if (shown != form_->currentExponent()) {
            return QStringLiteral("the list shows \"%1\" but the value is in 10^%2")
                .arg(combo_->currentText())
                .arg(form_->currentExponent());
        }
    } catch (const std::exception& error) {
        return QStringLiteral("the list shows \"%1\": %2")
            .arg(combo_->currentText(), QString::fromUtf8(error.what()));
    }
    // An unreadable value is allowed only while the field is being edited;
    // leaving it repairs it.
    if (!IsValue(edit4_->text()) && form_->focusWidget() != edit4_) {
        return QStringLiteral("the value field holds \"%1\" without focus")
            .arg(Visible(edit4_->text()));
    }
    // The code field holds the digits 0 to 9 alone, in three positions; an
    // unfilled one shows '_', or a blank where one was typed.
    const QString code = edit1_->displayText();
    const auto isCodeCharacter = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'_' || c == u' ';
    };
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), isCodeCharacter)) {
        return QStringLiteral("the code field shows \"%1\"").arg(Visible(code));
    }
    for (const SeenDialog& dialog : dialogs) {
        const QString seen =
            QStringLiteral("%1 \"%2\" \"%3\"").arg(dialog.kind, dialog.title, Visible(dialog.text));
        if (dialog.kind != QStringLiteral("QMessageBox") || dialog.title != kTitle ||
            dialog.buttons != QMessageBox::StandardButtons(QMessageBox::Ok)) {
            return QStringLiteral("unexpected dialog ") + seen;
        }
        const bool codeError = dialog.icon == QMessageBox::Warning &&
                               dialog.text == QString::fromUtf8(codecalc::kCodeErrorMessage.data(),
                                                                codecalc::kCodeErrorMessage.size());
        const QString unreadable =
            QStringLiteral("'%1' is not a valid floating point value.").arg(dialog.valueText);
        const bool report = dialog.icon == QMessageBox::Critical &&
                            (dialog.text == unreadable ||
                             dialog.text == QStringLiteral("Floating point overflow."));
        if (!codeError && !report) {
            return QStringLiteral("unexpected box ") + seen + QStringLiteral(" with value \"") +
                   Visible(dialog.valueText) + QLatin1Char('"');
        }
    }
    return {};
}

void MonkeyTest::randomActionsKeepTheWindowConsistent_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<std::uint64_t>("stream"); // each row its own sequence of actions
    QTest::newRow("period separator") << '.' << std::uint64_t{0};
    QTest::newRow("comma separator") << ',' << std::uint64_t{1};
}

void MonkeyTest::randomActionsKeepTheWindowConsistent() {
    QFETCH(char, separator);
    QFETCH(std::uint64_t, stream);
    separator_ = separator;
    actionFault_.clear();
    const std::uint64_t seed = EnvironmentNumber("MONKEY_SEED", kDefaultSeed);
    const auto count = static_cast<int>(EnvironmentNumber("MONKEY_ACTIONS", kDefaultActions));
    const bool trace = qEnvironmentVariableIntValue("MONKEY_TRACE") != 0;
    qInfo("monkey seed %llu, %d actions (MONKEY_SEED, MONKEY_ACTIONS)",
          static_cast<unsigned long long>(seed), count);

    form_ = std::make_unique<Form1>(separator_);
    edit4_ = form_->findChild<QLineEdit*>("Edit4");
    combo_ = form_->findChild<QComboBox*>("ComboBox4");
    edit1_ = form_->findChild<QLineEdit*>("Edit1");
    button_ = form_->findChild<QPushButton*>("Button1");
    QVERIFY(edit4_ && combo_ && edit1_ && button_);
    clickable_ = {edit4_, edit1_, combo_, form_.get()};
    for (const char* name : {"Label4", "Label5", "Label10", "Image2", "Image3", "Image1"}) {
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY2(widget, name);
        clickable_.push_back(widget);
    }
    for (const char* name : {"Image3", "Image4", "Image1", "Image6"}) {
        auto* banner = form_->findChild<QLabel*>(name);
        QVERIFY2(banner, name);
        banners_.push_back(banner);
    }
    const auto cleanup = qScopeGuard([this] {
        form_.reset();
        clickable_.clear();
        banners_.clear();
    });

    // The answerer sees and checks every dialog as it shows. The shared
    // watcher stands by: should it answer a message box first, no matter;
    // any other modal window it has to close fails the run.
    testsupport::ModalWatcher watcher;
    DialogAnswerer answerer(edit4_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));

    Random random(seed * 2 + stream);
    QStringList actions;
    for (int index = 0; index < count; ++index) {
        QString action = Act(random);
        action += SettlePopup(random);
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != form_.get()) {
            form_->activateWindow();
            QCoreApplication::processEvents();
            action += QStringLiteral(" (window activated again)");
        }
        const std::vector<SeenDialog> dialogs = answerer.Take();
        for (const SeenDialog& dialog : dialogs) {
            action += QStringLiteral(" [box \"%1\" answered]").arg(Visible(dialog.text));
        }
        actions << action;
        if (trace) {
            PrintAction(index, action);
        }
        QString broken = BrokenInvariant(dialogs);
        for (const testsupport::SeenMessageBox& box : watcher.seen()) {
            if (box.title.isEmpty()) {
                broken = QStringLiteral("a modal window that is no message box appeared");
            }
        }
        watcher.clear();
        if (!broken.isEmpty()) {
            for (qsizetype done = 0; done < actions.size(); ++done) {
                PrintAction(done, actions[done]);
            }
            QFAIL(qPrintable(QStringLiteral("MONKEY_SEED=%1 MONKEY_ACTIONS=%2, after action %3: %4")
                                 .arg(seed)
                                 .arg(count)
                                 .arg(index)
                                 .arg(broken)));
        }
    }
}

CAPTOOLS_GUI_TEST_MAIN(MonkeyTest)
#include "monkey_tests.moc"
