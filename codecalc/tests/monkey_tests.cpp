// A monkey on the calculator window: thousands of random user actions
// (typing, editing keys, clipboard, pastes, focus moves, clicks, unit picks,
// "Calcular", banner ticks, pointer moves), with the window's invariants
// checked after every one of them.
//
// MONKEY_SEED chooses the run (default below) and MONKEY_ACTIONS its length;
// MONKEY_TRACE=1 prints each action as it is done, for a run that crashes. A
// broken invariant prints the seed and the whole action list.

#include "capacitance.h"
#include "form1.h"
#include "guitest.h"
#include "monkey.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using codecalc::Form1;

namespace {

using testsupport::Visible;

const QString kTitle = QString::fromUtf8(codecalc::kApplicationTitle);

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

class Random : public testsupport::MonkeyRandom {
public:
    explicit Random(std::uint64_t seed)
        // An unfilled position of the code field.
        : MonkeyRandom(seed, {"_"}) {}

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
    QString PickInPopup(Random& random);
    QString SettlePopup(Random& random);
    [[nodiscard]] QString
    BrokenInvariant(const std::vector<testsupport::SeenDialog>& dialogs) const;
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
    return testsupport::Focused(form_.get());
}

QString MonkeyTest::Key(Random& random) {
    return testsupport::Press(Focused(), random.Pick(testsupport::KeyPresses()));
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
    using testsupport::ActionKind;
    switch (testsupport::DrawAction(random, testsupport::Monkey::kCalculator)) {
    case ActionKind::kType: {
        const QString character = random.Character();
        return testsupport::Type(Focused(), character);
    }
    case ActionKind::kKey:
        return Key(random);
    case ActionKind::kTab:
        return testsupport::Tab(random, Focused());
    case ActionKind::kClipboard:
        return testsupport::SetClipboard(random.Text(separator_));
    case ActionKind::kPaste: {
        QLineEdit* field = random.OneIn(2) ? edit4_ : edit1_;
        return testsupport::Paste(random, form_.get(), field,
                                  [&] { return random.Text(separator_); });
    }
    case ActionKind::kClick:
        return testsupport::Click(random, form_.get(), random.Pick(clickable_));
    case ActionKind::kButton:
        return testsupport::Click(random, form_.get(), button_);
    case ActionKind::kList:
        return PickInPopup(random);
    case ActionKind::kWheel: {
        const int delta = random.OneIn(2) ? 120 : -120;
        const QPoint at(combo_->width() / 2, combo_->height() / 2);
        QWheelEvent wheel(at, combo_->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo_, &wheel);
        return QStringLiteral("wheel %1 over the list").arg(delta);
    }
    case ActionKind::kTimer: {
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
    case ActionKind::kMinimize:
        // Minimized and brought back: shown again, the window keeps its unit.
        form_->showMinimized();
        QCoreApplication::processEvents();
        form_->showNormal();
        return QStringLiteral("minimize and restore");
    case ActionKind::kMove: {
        const QPoint point = random.PointIn(form_->size());
        QTest::mouseMove(form_->windowHandle(), point);
        return QStringLiteral("move to %1,%2").arg(point.x()).arg(point.y());
    }
    case ActionKind::kCompose:
    case ActionKind::kWipe:
        break; // the converter's alone; never drawn here
    }
    actionFault_ = QStringLiteral("drew an action the calculator's monkey does not do");
    return {};
}

QString MonkeyTest::BrokenInvariant(const std::vector<testsupport::SeenDialog>& dialogs) const {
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
    if (!codecalc::TryParseValue(edit4_->text().toStdString(), separator_) &&
        form_->focusWidget() != edit4_) {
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
    for (const testsupport::SeenDialog& dialog : dialogs) {
        const QString seen =
            QStringLiteral("%1 \"%2\" \"%3\"").arg(dialog.kind, dialog.title, Visible(dialog.text));
        if (dialog.kind != QStringLiteral("QMessageBox") || dialog.title != kTitle ||
            dialog.buttons != QMessageBox::StandardButtons(QMessageBox::Ok)) {
            return QStringLiteral("unexpected dialog ") + seen;
        }
        const bool codeError = dialog.icon == QMessageBox::NoIcon &&
                               dialog.text == QString::fromUtf8(codecalc::kCodeErrorMessage.data(),
                                                                codecalc::kCodeErrorMessage.size());
        const QString unreadable =
            QStringLiteral("'%1' is not a valid floating point value.").arg(dialog.note);
        const bool report = dialog.icon == QMessageBox::Critical &&
                            (dialog.text == unreadable ||
                             dialog.text == QStringLiteral("Floating point overflow."));
        if (!codeError && !report) {
            return QStringLiteral("unexpected box ") + seen + QStringLiteral(" with value \"") +
                   Visible(dialog.note) + QLatin1Char('"');
        }
    }
    return {};
}

void MonkeyTest::randomActionsKeepTheWindowConsistent_data() {
    testsupport::AddSeparatorRows();
}

void MonkeyTest::randomActionsKeepTheWindowConsistent() {
    const testsupport::MonkeyRow monkeyRow = testsupport::FetchMonkeyRow();
    separator_ = monkeyRow.separator;
    actionFault_.clear();
    testsupport::MonkeyRun run;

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

    // Every dialog is answered as it shows and checked with the value
    // field's text of that moment.
    testsupport::ModalWatcher watcher([this] { return edit4_->text(); });
    Random random(run.seed(monkeyRow));
    const QString failure = testsupport::RunMonkey(
        run, form_.get(), watcher,
        [&] {
            QString action = Act(random);
            action += SettlePopup(random);
            return action;
        },
        [this](const std::vector<testsupport::SeenDialog>& dialogs) {
            return BrokenInvariant(dialogs);
        });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

CAPTOOLS_GUI_TEST_MAIN(MonkeyTest)
#include "monkey_tests.moc"
