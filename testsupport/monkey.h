// Pieces the seeded monkeys on both windows share: the random source and the
// characters it types, the user actions they do alike with their key table,
// the run's seed, trace and replay, and the run loop itself.
//
// Every helper draws from the random source in a fixed order, so that a
// seed gives the same actions on every compiler and standard library.
#pragma once

#include "guitest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace testsupport {

inline std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Control and other invisible characters as \uXXXX, so that a logged text
// shows exactly what was typed or pasted.
inline QString Visible(const QString& text) {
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

// A context menu entry as the user reads it: "&Paste\tCtrl+V" is "Paste".
inline QString EntryName(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// One numbered line of the action list, on stderr beside the test's output.
inline void PrintAction(qsizetype index, const QString& action) {
    std::fputs(qPrintable(QString::number(index) + QStringLiteral(": ") + action + u'\n'), stderr);
}

// Characters a technician's keyboard, clipboard or input method may bring:
// the digits and signs of numbers, both separators, letters, blanks and
// controls, and non-ASCII text including a character outside the BMP.
inline QStringList BaseCharacters() {
    QStringList characters;
    for (const QChar character :
         QStringLiteral("01234567890147.,eE+- aZx'\t\nµñ€中\u00a0\u2212٣１")) {
        characters << QString(character);
    }
    return characters << QStringLiteral("😀") << QString(QChar(0));
}

// The monkey's dice; each program adds the characters it types beside the
// base ones, and the texts it pastes.
class MonkeyRandom {
public:
    MonkeyRandom(std::uint64_t seed, const QStringList& extraCharacters)
        : engine_(seed)
        , characters_(BaseCharacters() + extraCharacters) {}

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
    QString Character() { return characters_.at(Below(static_cast<int>(characters_.size()))); }

private:
    std::mt19937_64 engine_;
    QStringList characters_;
};

// The kinds of action the monkeys do, each program those it has.
enum class ActionKind {
    kType,      // a character typed where the focus is
    kKey,       // an editing, moving or clipboard key
    kTab,       // Tab or Shift+Tab
    kClipboard, // a new text on the clipboard
    kPaste,     // a paste into a field, by its menu or as the menu does it
    kCompose,   // text committed by an input method
    kWipe,      // a field emptied by selecting to its start
    kClick,     // a click on a control or the window
    kButton,    // a click on the calculator's "Calcular"
    kList,      // the unit list opened, moved in, closed
    kWheel,     // the mouse wheel over the unit list
    kTimer,     // a banner timer's tick
    kMinimize,  // the window minimized and restored
    kMove,      // the pointer moved over the window
};

enum class Monkey { kCalculator, kConverter };

struct ActionWeight {
    ActionKind kind;
    int calculator; // in hundredths of the calculator monkey's actions
    int converter;  // and of the converter monkey's
};

// The two monkeys' mix of actions, in the order in which a roll of the dice
// is counted off (which a seed's run depends on). Each column adds up to 100.
inline constexpr ActionWeight kActionWeights[] = {
    {ActionKind::kType, 30, 30},    {ActionKind::kKey, 25, 22},  {ActionKind::kTab, 8, 8},
    {ActionKind::kClipboard, 4, 4}, {ActionKind::kPaste, 5, 8},  {ActionKind::kCompose, 0, 4},
    {ActionKind::kWipe, 0, 3},      {ActionKind::kClick, 10, 7}, {ActionKind::kButton, 4, 0},
    {ActionKind::kList, 3, 0},      {ActionKind::kWheel, 2, 0},  {ActionKind::kTimer, 6, 0},
    {ActionKind::kMinimize, 1, 0},  {ActionKind::kMove, 2, 14},
};

constexpr int WeightIn(const ActionWeight& row, Monkey monkey) {
    return monkey == Monkey::kCalculator ? row.calculator : row.converter;
}

constexpr int TotalWeight(Monkey monkey) {
    int total = 0;
    for (const ActionWeight& row : kActionWeights) {
        total += WeightIn(row, monkey);
    }
    return total;
}
static_assert(TotalWeight(Monkey::kCalculator) == 100 && TotalWeight(Monkey::kConverter) == 100);

// The kind of the monkey's next action: one roll of the dice.
inline ActionKind DrawAction(MonkeyRandom& random, Monkey monkey) {
    int roll = random.Below(TotalWeight(monkey));
    for (const ActionWeight& row : kActionWeights) {
        const int weight = WeightIn(row, monkey);
        if (roll < weight) {
            return row.kind;
        }
        roll -= weight;
    }
    return ActionKind::kMove; // not reached: the roll is below the total
}

// Told where, in window coordinates, a click left the pointer.
using PointerMoved = std::function<void(const QPoint&)>;

// The widget with focus, else the window itself.
inline QWidget* Focused(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : window;
}

// One character typed into target as a key press.
inline QString Type(QWidget* target, const QString& character) {
    const QChar first = character.front();
    // Qt's key codes are the upper-case Latin-1 codes; other text has none.
    const bool latin1 = first.unicode() >= u' ' && first.unicode() < 0x100;
    const bool lower = first.unicode() >= u'a' && first.unicode() <= u'z';
    const auto key = latin1
                         ? static_cast<Qt::Key>(lower ? first.toUpper().unicode() : first.unicode())
                         : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, target, key, character, Qt::NoModifier);
    return QStringLiteral("type U+%1 in %2")
        .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0'))
        .arg(target->objectName());
}

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
    // The converter's key filter eats it: it types a control character or a
    // blank. (The calculator has no key filter.)
    bool refused;
};

// The editing, moving and clipboard keys of both monkeys.
inline const std::vector<KeyPress>& KeyPresses() {
    static const std::vector<KeyPress> presses = {
        {Qt::Key_Backspace, {}, "Backspace", false},
        {Qt::Key_Delete, {}, "Delete", false},
        {Qt::Key_Left, {}, "Left", false},
        {Qt::Key_Right, {}, "Right", false},
        {Qt::Key_Up, {}, "Up", false},
        {Qt::Key_Down, {}, "Down", false},
        {Qt::Key_Home, {}, "Home", false},
        {Qt::Key_End, {}, "End", false},
        {Qt::Key_PageUp, {}, "PageUp", false},
        {Qt::Key_PageDown, {}, "PageDown", false},
        {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left", false},
        {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right", false},
        {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home", false},
        {Qt::Key_End, Qt::ShiftModifier, "Shift+End", false},
        {Qt::Key_Return, {}, "Return", true},
        {Qt::Key_Escape, {}, "Escape", true},
        {Qt::Key_Space, {}, "Space", true},
        {Qt::Key_Insert, {}, "Insert", false},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert", false},
        {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert", false},
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete", false},
        {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace", true},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A", true},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C", true},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V", true},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X", true},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", true},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", true},
    };
    return presses;
}

inline QString Press(QWidget* target, const KeyPress& press) {
    QTest::keyClick(target, press.key, press.modifiers);
    return QStringLiteral("key %1 in %2").arg(press.name, target->objectName());
}

// Tab, or now and then Shift+Tab, from target.
inline QString Tab(MonkeyRandom& random, QWidget* target) {
    const bool back = random.OneIn(3);
    QTest::keyClick(target, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    return QStringLiteral("%1 from %2").arg(back ? "Shift+Tab" : "Tab", target->objectName());
}

inline QString SetClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return QStringLiteral("clipboard \"%1\"").arg(Visible(text));
}

// A left click where a user would click: a random point of the control,
// delivered through the window so that it lands on whatever is there.
inline QString Click(MonkeyRandom& random, QWidget* window, QWidget* target,
                     const PointerMoved& moved = {}) {
    const QPoint inside = random.PointIn(target->size());
    const QPoint point = target->mapTo(window, inside);
    // Now and then a double click, which selects a word in a field.
    const bool twice = random.OneIn(8);
    if (twice) {
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, point);
    } else {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    }
    if (moved) {
        moved(point);
    }
    return QStringLiteral("%1 %2 at %3,%4")
        .arg(twice ? "double-click" : "click")
        .arg(target->objectName())
        .arg(point.x())
        .arg(point.y());
}

// A right click on the field opens its own context menu; the user then picks
// one of its enabled entries (Paste half the time) or dismisses it.
inline QString ContextMenu(MonkeyRandom& random, QWidget* window, QLineEdit* field,
                           const PointerMoved& moved = {}) {
    const QPoint inside = random.PointIn(field->size());
    const QPoint point = field->mapTo(window, inside);
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, point);
    if (moved) {
        moved(point);
    }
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

// The context menu, for real or as its Paste does it: the click that opens
// the menu gives the field focus first, then the clipboard's text goes in.
// Half the time the clipboard first gets a new text.
inline QString Paste(MonkeyRandom& random, QWidget* window, QLineEdit* field,
                     const std::function<QString()>& text, const PointerMoved& moved = {}) {
    QString done;
    if (random.OneIn(2)) {
        done += SetClipboard(text()) + QStringLiteral(", ");
    }
    if (random.OneIn(2)) {
        return done + ContextMenu(random, window, field, moved);
    }
    if (QApplication::focusWidget() != field) {
        done += Click(random, window, field, moved) + QStringLiteral(", ");
    }
    field->paste();
    return done + QStringLiteral("paste() in ") + field->objectName();
}

// Lets the action's events run; a window that lost the focus to a popup or
// another window gets it back, so that every action starts with it in front.
// Returns what the log says of it.
inline QString Settle(QWidget* window) {
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() == window) {
        return {};
    }
    window->activateWindow();
    QCoreApplication::processEvents();
    return QStringLiteral(" (window activated again)");
}

// The rows of a monkey test: each separator, each its own sequence of actions.
inline void AddSeparatorRows() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<std::uint64_t>("stream");
    QTest::newRow("period separator") << '.' << std::uint64_t{0};
    QTest::newRow("comma separator") << ',' << std::uint64_t{1};
}

// The current row of AddSeparatorRows.
struct MonkeyRow {
    char separator;
    std::uint64_t stream;
};

[[nodiscard]] inline MonkeyRow FetchMonkeyRow() {
    QFETCH(char, separator);
    QFETCH(std::uint64_t, stream);
    return {separator, stream};
}

// A run's seed and length from MONKEY_SEED and MONKEY_ACTIONS, and its list
// of actions: each printed as it is done under MONKEY_TRACE=1, all of them
// again when an invariant breaks.
class MonkeyRun {
public:
    static constexpr std::uint64_t kDefaultSeed = 20261222;
    static constexpr int kDefaultActions = 3000;

    explicit MonkeyRun(std::uint64_t defaultSeed = kDefaultSeed,
                       int defaultActions = kDefaultActions)
        : seed_(EnvironmentNumber("MONKEY_SEED", defaultSeed))
        , count_(static_cast<int>(
              EnvironmentNumber("MONKEY_ACTIONS", static_cast<std::uint64_t>(defaultActions))))
        , trace_(qEnvironmentVariableIntValue("MONKEY_TRACE") != 0) {
        qInfo("monkey seed %llu, %d actions (MONKEY_SEED, MONKEY_ACTIONS)",
              static_cast<unsigned long long>(seed_), count_);
    }

    // The seed of one row's own sequence of actions.
    [[nodiscard]] std::uint64_t seed(const MonkeyRow& row) const { return seed_ * 2 + row.stream; }
    [[nodiscard]] int count() const { return count_; }

    void Done(const QString& action) {
        if (trace_) {
            PrintAction(actions_.size(), action);
        }
        actions_ << action;
    }

    // Prints every action so far and returns the line that fails the run.
    [[nodiscard]] QString Failure(const QString& broken) const {
        for (qsizetype done = 0; done < actions_.size(); ++done) {
            PrintAction(done, actions_[done]);
        }
        return QStringLiteral("MONKEY_SEED=%1 MONKEY_ACTIONS=%2, after action %3: %4")
            .arg(seed_)
            .arg(count_)
            .arg(actions_.size() - 1)
            .arg(broken);
    }

private:
    std::uint64_t seed_;
    int count_;
    bool trace_;
    QStringList actions_;
};

// The monkey itself: shows the window; then run.count() times, act does one
// action and says what it did; the window settles, the watcher's dialogs of
// that action are taken, and brokenInvariant says what is wrong, if anything.
// Returns the line that fails the run (the whole action list printed), or
// nothing.
[[nodiscard]] inline QString
RunMonkey(MonkeyRun& run, QWidget* window, ModalWatcher& watcher,
          const std::function<QString()>& act,
          const std::function<QString(const std::vector<SeenDialog>&)>& brokenInvariant) {
    window->show();
    // The run is bounded by its count of actions, not by the clock: the wait
    // ends as soon as the window is active, and its bound only catches a
    // window that never becomes so, however slow the machine or emulator.
    constexpr int kActivationWaitMs = 120'000;
    if (!QTest::qWaitForWindowActive(window, kActivationWaitMs)) {
        return QStringLiteral("the window did not become active");
    }
    for (int index = 0; index < run.count(); ++index) {
        QString action = act();
        action += Settle(window);
        const std::vector<SeenDialog> dialogs = watcher.take();
        for (const SeenDialog& dialog : dialogs) {
            action +=
                QStringLiteral(" [%1 \"%2\" answered]").arg(dialog.kind, Visible(dialog.text));
        }
        run.Done(action);
        const QString broken = brokenInvariant(dialogs);
        if (!broken.isEmpty()) {
            return run.Failure(broken);
        }
    }
    return {};
}

} // namespace testsupport
