// A monkey on the converter window: thousands of random user actions
// (typing any character, editing keys, clipboard shortcuts, pastes from the
// context menu, composed text, focus moves, clicks, pointer moves over the
// link, the frames and the window), with the window's invariants checked
// after every one of them.
//
// MONKEY_SEED chooses the run (default below) and MONKEY_ACTIONS its length;
// MONKEY_TRACE=1 prints each action as it is done, for a run that crashes. A
// broken invariant prints the seed and the whole action list.

#include "conversion.h"
#include "form1.h"
#include "guitest.h"
#include "link_look.h"
#include "monkey.h"
#include "site_settings.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QUrl>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::Visible;

constexpr std::size_t kRowCount = unitcalc::kRows.size();

class Random : public testsupport::MonkeyRandom {
public:
    explicit Random(std::uint64_t seed)
        // The period twice as often, as the filter's own separator, and a
        // middle dot, which some write for it.
        : MonkeyRandom(seed, {".", "\u00b7"}) {}

    // Half the time something number-like (sign and separators in places
    // that read and places that do not, long digit runs that overflow or
    // need rounding), otherwise any characters.
    QString Text(char separator) {
        QString text;
        if (OneIn(2)) {
            const QString pieces[] = {"-", QString(QLatin1Char(separator)), "."};
            const int length = OneIn(12) ? 300 + Below(40) : 1 + Below(10);
            for (int i = 0; i < length; ++i) {
                text += OneIn(5) ? pieces[Below(3)] : QString::number(Below(10));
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

using unitcalc::test::Look;
using unitcalc::test::UrlRecorder;

const char* Name(Look look) {
    switch (look) {
    case Look::Default:
        return "default";
    case Look::Highlighted:
        return "highlighted";
    case Look::Normal:
        return "normal";
    case Look::Other:
        break;
    }
    return "none of its three looks";
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void randomActionsKeepTheWindowConsistent_data();
    void randomActionsKeepTheWindowConsistent();

private:
    QString Act(Random& random);
    QString Key(Random& random);
    QString Type(Random& random);
    QString Compose(Random& random);
    QString Click(Random& random, QWidget* target);
    QString Move(Random& random, QWidget* over);
    void PointerAt(const QPoint& point);
    [[nodiscard]] QString BrokenInvariant() const;
    [[nodiscard]] Look LinkLook() const;
    [[nodiscard]] QWidget* Focused() const;
    [[nodiscard]] int RefusedIn(const QString& text) const;
    [[nodiscard]] QStringList Texts(const std::array<QLineEdit*, kRowCount>& boxes) const;

    char separator_ = '.';
    QString actionFault_; // an action that could not be done as meant
    std::unique_ptr<unitcalc::Form1> form_;
    std::array<QLineEdit*, kRowCount> inputs_{};
    std::array<QLineEdit*, kRowCount> outputs_{};
    QLabel* link_ = nullptr;
    std::vector<QWidget*> places_; // where clicks and moves go
    QColor defaultLinkColour_;

    // What the action just done must have left, besides the outputs.
    QStringList inputsBefore_;
    QStringList outputsBefore_;
    bool inputsMustStay_ = false;
    int refusedBefore_ = -1; // refused characters in the focused input, when composing
    QLineEdit* composedInto_ = nullptr;
    Look expectedLook_ = Look::Default;
    const UrlRecorder* urls_ = nullptr;
};

QWidget* MonkeyTest::Focused() const {
    return testsupport::Focused(form_.get());
}

QStringList MonkeyTest::Texts(const std::array<QLineEdit*, kRowCount>& boxes) const {
    QStringList texts;
    for (const QLineEdit* box : boxes) {
        texts << box->text();
    }
    return texts;
}

// Characters the key filter refuses; beyond the single-byte code page
// nothing is a key the filter knows.
int MonkeyTest::RefusedIn(const QString& text) const {
    int refused = 0;
    for (const QChar character : text) {
        if (character.unicode() > 0xFF ||
            !unitcalc::IsAcceptedKey(character.unicode(), separator_)) {
            ++refused;
        }
    }
    return refused;
}

Look MonkeyTest::LinkLook() const {
    return unitcalc::test::LookOf(link_, defaultLinkColour_);
}

// The pointer now rests at point: over the link it lights up; over the bare
// window or a frame it turns normal; over the row controls it keeps its look.
void MonkeyTest::PointerAt(const QPoint& point) {
    const QWidget* under = form_->childAt(point);
    if (under == link_) {
        expectedLook_ = Look::Highlighted;
    } else if (under == nullptr || qobject_cast<const QGroupBox*>(under) != nullptr) {
        expectedLook_ = Look::Normal;
    }
}

// A left click; the press moves the pointer there first.
QString MonkeyTest::Click(Random& random, QWidget* target) {
    return testsupport::Click(random, form_.get(), target,
                              [this](const QPoint& point) { PointerAt(point); });
}

QString MonkeyTest::Move(Random& random, QWidget* over) {
    const QPoint inside = random.PointIn(over->size());
    const QPoint point = over == form_.get() ? inside : over->mapTo(form_.get(), inside);
    QTest::mouseMove(form_->windowHandle(), point);
    PointerAt(point);
    return QStringLiteral("move over %1 to %2,%3")
        .arg(over->objectName())
        .arg(point.x())
        .arg(point.y());
}

QString MonkeyTest::Type(Random& random) {
    const QString character = random.Character();
    // A refused character never reaches the box. (Tab and Return as text
    // are keys of their own, which move focus or do nothing.)
    inputsMustStay_ = RefusedIn(character) > 0;
    return testsupport::Type(Focused(), character);
}

QString MonkeyTest::Key(Random& random) {
    const testsupport::KeyPress& press = random.Pick(testsupport::KeyPresses());
    inputsMustStay_ = press.refused;
    return testsupport::Press(Focused(), press);
}

// Text committed by an input method into the focused box.
QString MonkeyTest::Compose(Random& random) {
    const QString text = random.Text(separator_);
    QWidget* target = Focused();
    composedInto_ = qobject_cast<QLineEdit*>(target);
    if (composedInto_ != nullptr) {
        refusedBefore_ = RefusedIn(composedInto_->text());
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
    return QStringLiteral("compose \"%1\" in %2").arg(Visible(text), target->objectName());
}

QString MonkeyTest::Act(Random& random) {
    using testsupport::ActionKind;
    switch (testsupport::DrawAction(random, testsupport::Monkey::kConverter)) {
    case ActionKind::kType:
        return Type(random);
    case ActionKind::kKey:
        return Key(random);
    case ActionKind::kTab:
        return testsupport::Tab(random, Focused());
    case ActionKind::kClipboard:
        return testsupport::SetClipboard(random.Text(separator_));
    case ActionKind::kPaste: {
        // The pasted text goes in past the key filter.
        QLineEdit* box =
            inputs_[static_cast<std::size_t>(random.Below(static_cast<int>(kRowCount)))];
        return testsupport::Paste(
            random, form_.get(), box, [&] { return random.Text(separator_); },
            [this](const QPoint& point) { PointerAt(point); });
    }
    case ActionKind::kCompose:
        return Compose(random);
    case ActionKind::kWipe: {
        // Wiping a box: select to its start, then delete the selection.
        QWidget* target = Focused();
        QTest::keyClick(target, Qt::Key_End);
        QTest::keyClick(target, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        return QStringLiteral("wipe %1 with End, Shift+Home, Backspace").arg(target->objectName());
    }
    case ActionKind::kClick:
        return Click(random, random.Pick(places_));
    case ActionKind::kMove:
        return Move(random, random.Pick(places_));
    case ActionKind::kButton:
    case ActionKind::kList:
    case ActionKind::kWheel:
    case ActionKind::kTimer:
    case ActionKind::kMinimize:
        break; // the calculator's alone; never drawn here
    }
    actionFault_ = QStringLiteral("drew an action the converter's monkey does not do");
    return {};
}

QString MonkeyTest::BrokenInvariant() const {
    if (!actionFault_.isEmpty()) {
        return actionFault_;
    }
    if (!form_->isVisible()) {
        return QStringLiteral("the window closed");
    }
    const QStringList inputs = Texts(inputs_);
    if (inputsMustStay_ && inputs != inputsBefore_) {
        return QStringLiteral("a refused key changed the inputs from \"%1\" to \"%2\"")
            .arg(Visible(inputsBefore_.join(QStringLiteral("\", \""))),
                 Visible(inputs.join(QStringLiteral("\", \""))));
    }
    if (composedInto_ != nullptr && RefusedIn(composedInto_->text()) > refusedBefore_) {
        return QStringLiteral("composing let refused characters into %1: \"%2\"")
            .arg(composedInto_->objectName(), Visible(composedInto_->text()));
    }
    for (std::size_t row = 0; row < inputs_.size(); ++row) {
        const QString input = inputs_[row]->text();
        const QString output = outputs_[row]->text();
        const QString outputBefore = outputsBefore_.at(static_cast<qsizetype>(row));
        const QString place = QStringLiteral("row %1 (\"%2\" gives \"%3\", was \"%4\")")
                                  .arg(row)
                                  .arg(Visible(input), output, outputBefore);
        if (input.isEmpty()) {
            if (output != QStringLiteral("0.0")) {
                return place + QStringLiteral(": an empty input shows 0.0");
            }
            continue;
        }
        // The separators under test are ASCII, so UTF-8 reads every number
        // as the window's own single-byte text does, and nothing else as one.
        const std::optional<std::string> converted =
            unitcalc::ConvertRow(static_cast<int>(row), input.toUtf8().toStdString(), separator_);
        if (converted && output != QString::fromStdString(*converted)) {
            return place + QStringLiteral(": the conversion is \"%1\"")
                               .arg(QString::fromStdString(*converted));
        }
        if (!converted && output != outputBefore) {
            return place + QStringLiteral(": an input that does not convert keeps its output");
        }
    }
    const Look look = LinkLook();
    if (look == Look::Other) {
        return QStringLiteral("the link has none of its three looks");
    }
    if (look != expectedLook_) {
        return QStringLiteral("the link looks %1, expected %2")
            .arg(Name(look), Name(expectedLook_));
    }
    for (const QUrl& url : urls_->urls()) {
        if (url != QUrl(QString::fromUtf8(unitcalc::kSiteAddress))) {
            return QStringLiteral("the link opened ") + url.toString();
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

    const auto unset = qScopeGuard([this] {
        form_.reset();
        places_.clear();
        urls_ = nullptr;
    });
    form_ = std::make_unique<unitcalc::Form1>(separator_);
    // Clicks on the link are recorded, not handed to a browser. Made after
    // the guard, so it ends while the window is still there.
    const UrlRecorder recorder(*form_);
    urls_ = &recorder;
    for (std::size_t row = 0; row < inputs_.size(); ++row) {
        inputs_[row] = form_->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(row));
        outputs_[row] = form_->findChild<QLineEdit*>(QStringLiteral("Text2_%1").arg(row));
        QVERIFY(inputs_[row] && outputs_[row]);
        places_.push_back(inputs_[row]);
        places_.push_back(inputs_[row]);
        places_.push_back(outputs_[row]);
        auto* label = form_->findChild<QLabel*>(QStringLiteral("Label1_%1").arg(row));
        QVERIFY(label);
        places_.push_back(label);
    }
    link_ = form_->findChild<QLabel*>(QStringLiteral("lblURL"));
    auto* frame1 = form_->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    auto* frame2 = form_->findChild<QGroupBox*>(QStringLiteral("Frame2"));
    QVERIFY(link_ && frame1 && frame2);
    for (QWidget* place : {static_cast<QWidget*>(link_), static_cast<QWidget*>(link_),
                           static_cast<QWidget*>(frame1), static_cast<QWidget*>(frame2),
                           static_cast<QWidget*>(frame2), static_cast<QWidget*>(form_.get())}) {
        places_.push_back(place);
    }
    defaultLinkColour_ = QApplication::palette(link_).color(QPalette::WindowText);
    expectedLook_ = Look::Default;

    testsupport::ModalWatcher watcher;
    Random random(run.seed(monkeyRow));
    const QString failure = testsupport::RunMonkey(
        run, form_.get(), watcher,
        [&] {
            inputsBefore_ = Texts(inputs_);
            outputsBefore_ = Texts(outputs_);
            inputsMustStay_ = false;
            composedInto_ = nullptr;
            return Act(random);
        },
        [this](const std::vector<testsupport::SeenDialog>& dialogs) {
            // The converter shows no dialog at all.
            if (!dialogs.empty()) {
                return QStringLiteral("a dialog appeared: \"%1\"")
                    .arg(Visible(dialogs.front().text));
            }
            return BrokenInvariant();
        });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

CAPTOOLS_GUI_TEST_MAIN(MonkeyTest)
#include "monkey_tests.moc"
