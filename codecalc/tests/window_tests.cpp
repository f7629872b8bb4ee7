// Drives the real calculator window as a user does: typing, tabbing, picking
// units from the list, clicking "Calcular", answering the message boxes.

#include "capacitance.h"
#include "codecalc_controls.h"
#include "fonts.h"
#include "form1.h"
#include "guitest.h"
#include "publisher_settings.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QBitmap>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using codecalc::Form1;
using testsupport::AddRow;

namespace {

// Entries of the unit list.
enum Unit { F, mF, uF, nF, pF };

const QString kTitle = QStringLiteral("Faradix 1.0");

enum class Pick { Keys, Popup };

// Where a click lands in the code field: on the left or right half of a
// position (the caret goes to the nearer boundary), or past the last one.
enum class Click { LeftHalf, RightHalf, PastTheEnd };

// How focus leaves the value field, or something that takes it without
// leaving: Return, another window's activation, the list's popup.
enum class Leave { Tab, Backtab, ClickOnCodeField, Return, OtherWindow, Popup };

// How the user changes a text the program wrote into the value field.
enum class Change { Retype, TypeAndErase, PasteOver, CutAndUndo, DeleteAndUndo };

// How the program writes the value field.
enum class Write { Calcular, CalcularAgain, PickInPopup, PickWithKeys, RepairOnLeaving };

} // namespace

Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Click)
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Write)

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsInMillifaradsWithZeroAndEmptyCode();
    void computesInExtendedPrecisionOnceShown();
    void captionPlaceAndFrame();
    void cannotShrinkBelowItsDesignedSize();
    void fontsResolveToANamedFace_data();
    void fontsResolveToANamedFace();
    void unitListPopupIsAsWideAsTheList();
    void layout_data();
    void layout();
    void controlsDoNotOverlap();
    void framesStayWithinTheirControls_data();
    void framesStayWithinTheirControls();
    void calculate_data();
    void calculate();
    void undecodableCode_data();
    void undecodableCode();
    void codeFieldTakesAsciiDigitsOnly_data();
    void codeFieldTakesAsciiDigitsOnly();
    void clickInCodeField_data();
    void clickInCodeField();
    void clickInTheMiddleOfAnEmptyCodeFieldThenType();
    void returnInCodeFieldPressesCalcular_data();
    void returnInCodeFieldPressesCalcular();
    void leavingValueField_data();
    void leavingValueField();
    void unitChange_data();
    void unitChange();
    void userChangeAfterAWriteIsReadAsTyped_data();
    void userChangeAfterAWriteIsReadAsTyped();
    void programWritesShowTheValueFromItsStart_data();
    void programWritesShowTheValueFromItsStart();
    void failedUnitChangeIsReportedAndListPutBack_data();
    void failedUnitChangeIsReportedAndListPutBack();
    void defaultReportText_data();
    void defaultReportText();
    void commaSeparator();
    void keyboardAlone();
    void showingAgainKeepsTheUnit();
    void pictures_data();
    void pictures();
    void logoIsTransparentWhereItsKeyColourIs();
    void sharpPicturesAreTwiceTheSize_data();
    void sharpPicturesAreTwiceTheSize();
    void lowerBannerSloganIsWholeInBothFrames_data();
    void lowerBannerSloganIsWholeInBothFrames();
    void bannerTimeTable_data();
    void bannerTimeTable();
    void bannerTimersRunFromCreation();
    void ticksDueTogetherSwapUpperStripFirst_data();
    void ticksDueTogetherSwapUpperStripFirst();
    void accessibleNames_data();
    void accessibleNames();
    void focusTakersInTabOrder();
    void windowIsReadAsAWindowNamedByItsCaption();
    void unitListEntriesAreReadAsTheirWords_data();
    void unitListEntriesAreReadAsTheirWords();
    void unitListShowsOnlyTheWordsOfEachLabel_data();
    void unitListShowsOnlyTheWordsOfEachLabel();
    void returnOnTheFocusedButtonPressesIt_data();
    void returnOnTheFocusedButtonPressesIt();

private:
    void ShowWindow();
    void Activate();
    void SetValue(const QString& text);
    void TypeCode(const QString& code);
    void Calculate(int unit, const QString& code);
    void PickUnit(int unit, Pick how);
    void ExpectOneBox(const QString& text, QMessageBox::Icon icon);
    [[nodiscard]] int Shown(const char* first, const char* second) const;

    std::unique_ptr<Form1> form_;
    std::unique_ptr<testsupport::ModalWatcher> watcher_;
    QLineEdit* edit4_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPushButton* button_ = nullptr;
};

void Form1Test::init() {
    watcher_ = std::make_unique<testsupport::ModalWatcher>();
    form_ = std::make_unique<Form1>('.');
    edit4_ = form_->findChild<QLineEdit*>("Edit4");
    combo_ = form_->findChild<QComboBox*>("ComboBox4");
    edit1_ = form_->findChild<QLineEdit*>("Edit1");
    button_ = form_->findChild<QPushButton*>("Button1");
    QVERIFY(edit4_ && combo_ && edit1_ && button_);
    ShowWindow();
}

// A test that causes a dialog takes it (ExpectOneBox); one left over fails it.
void Form1Test::cleanup() {
    form_.reset();
    testsupport::VerifyNoDialogLeft(*watcher_);
    watcher_.reset();
}

void Form1Test::ShowWindow() {
    form_->show();
    Activate();
}

// The offscreen platform activates no window by itself, neither on showing
// nor when a message box closes; focus and key events need an active one.
void Form1Test::Activate() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_VERIFY(form_->isActiveWindow());
}

// Replaces the value field's text by typing (pasting what no keyboard
// types), leaving focus in the field.
void Form1Test::SetValue(const QString& text) {
    QTest::mouseClick(edit4_, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), edit4_);
    QTest::keyClick(edit4_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit4_, Qt::Key_Delete);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) {
        QTest::keyClicks(edit4_, text);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit4_, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit4_->text(), text);
}

// Types a code into the masked field; '_' steps over a position.
void Form1Test::TypeCode(const QString& code) {
    QTest::mouseClick(edit1_, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), edit1_);
    QTest::keyClick(edit1_, Qt::Key_Home);
    for (const QChar character : code) {
        if (character == QLatin1Char('_')) {
            QTest::keyClick(edit1_, Qt::Key_Right);
        } else {
            QTest::keyClick(edit1_, character.toLatin1());
        }
    }
}

// Picks the unit and clicks "Calcular" on the code.
void Form1Test::Calculate(int unit, const QString& code) {
    if (combo_->currentIndex() != unit) {
        PickUnit(unit, Pick::Popup);
    }
    TypeCode(code);
    QTest::mouseClick(button_, Qt::LeftButton);
}

// Keys: tab into the closed list and step with the arrow keys (every step is
// a selection). Popup: open the list where it is and choose in it, which
// leaves focus where it was.
void Form1Test::PickUnit(int unit, Pick how) {
    if (how == Pick::Keys) {
        for (int tabs = 0; tabs < 4 && QApplication::focusWidget() != combo_; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), combo_);
        while (combo_->currentIndex() != unit) {
            const int before = combo_->currentIndex();
            QTest::keyClick(combo_, unit > before ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY(combo_->currentIndex() != before);
        }
        return;
    }
    combo_->showPopup();
    QAbstractItemView* view = combo_->view();
    QTRY_VERIFY(view->isVisible());
    while (view->currentIndex().row() != unit) {
        const int before = view->currentIndex().row();
        QTest::keyClick(view, unit > before ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(view->currentIndex().row() != before);
    }
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

void Form1Test::ExpectOneBox(const QString& text, QMessageBox::Icon icon) {
    QTRY_COMPARE(watcher_->seen().size(), std::size_t{1});
    const testsupport::SeenDialog box = watcher_->take().front();
    QCOMPARE(box.kind, QStringLiteral("QMessageBox"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, kTitle);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    Activate();
}

// How many of the two pictures are showing; the index (1 or 2) of the one
// showing when exactly one is, else 0 (none or both).
int Form1Test::Shown(const char* first, const char* second) const {
    const bool one = form_->findChild<QLabel*>(first)->isVisibleTo(form_.get());
    const bool two = form_->findChild<QLabel*>(second)->isVisibleTo(form_.get());
    return one == two ? 0 : (one ? 1 : 2);
}

// The numbers are computed in software: whatever the platform, style and
// font libraries that showing the window loads do to the processor's
// floating-point state, 1000 uF in mF stays one unit in the last place below
// 1 (at 53 bits of precision it would round to 1).
void Form1Test::computesInExtendedPrecisionOnceShown() {
    QVERIFY(form_->isVisible());
    const codecalc::Value belowOne = 1 - codecalc::Value::FromBinary(false, 1, -64);
    QVERIFY(codecalc::Rescale(1000, -6, -3).SameBits(belowOne));
}

void Form1Test::startsInMillifaradsWithZeroAndEmptyCode() {
    QCOMPARE(combo_->currentIndex(), int{mF});
    QCOMPARE(combo_->currentText(), QString::fromUtf8(codecalc::kUnitLabels[mF].data()));
    QCOMPARE(combo_->count(), 5);
    QCOMPARE(edit4_->text(), QStringLiteral("0"));
    QCOMPARE(edit1_->text(), QString());
    QCOMPARE(edit1_->displayText(), QStringLiteral("___"));
    QCOMPARE(QApplication::focusWidget(), edit4_);
    QVERIFY(!combo_->isEditable());
}

void Form1Test::captionPlaceAndFrame() {
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("Faradix 1.0 (gentileza de %1)")
                 .arg(QString::fromUtf8(codecalc::publisher::kSponsorWebAddress)));
    QCOMPARE(form_->size(), QSize(642, 303));
    QCOMPARE(form_->frameGeometry().topLeft(), QPoint(94, 122));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->minimumSize() != form_->maximumSize());
    QCOMPARE(form_->font().pixelSize(), 11);
    const QList<QSize> iconSizes = form_->windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 64}) {
        QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }
}

// The border is sizeable, but not below the designed client area, which
// would hide controls and banners.
void Form1Test::cannotShrinkBelowItsDesignedSize() {
    QCOMPARE(form_->minimumSize(), QSize(642, 303));
    form_->resize(300, 120);
    QCOMPARE(form_->size(), QSize(642, 303));
    form_->resize(700, 400);
    QCOMPARE(form_->size(), QSize(700, 400));
}

void Form1Test::fontsResolveToANamedFace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("designedFace");
    AddRow("window", "Form1", "MS Sans Serif");
    AddRow("value field", "Edit4", "MS Sans Serif");
    AddRow("caption", "Label4", "Times New Roman");
    AddRow("credit line", "Label7", "Arial");
}

// The first installed face of those named serves: the designed one or a
// metric-compatible stand-in, never whatever the system's default sans serif
// is (DejaVu Sans on Debian, which is wider), and never a bitmap face that
// does not scale with the screen ("MS Sans Serif" on Windows).
void Form1Test::fontsResolveToANamedFace() {
    QFETCH(QString, name);
    QFETCH(QString, designedFace);
    const QWidget* widget = name == "Form1"
                                ? form_.get()
                                : static_cast<const QWidget*>(form_->findChild<QWidget*>(name));
    QVERIFY(widget);
    testsupport::VerifyResolvedFace(*widget, designedFace);
}

// The popup shows the labels as the closed list does: the exponent tails
// behind their blanks stay out of sight.
void Form1Test::unitListPopupIsAsWideAsTheList() {
    const int widest = combo_->fontMetrics().horizontalAdvance(combo_->itemText(F));
    QVERIFY(widest > combo_->width());
    combo_->showPopup();
    QAbstractItemView* view = combo_->view();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->window()->width(), combo_->width());
    QVERIFY(view->width() <= combo_->width());
    QCOMPARE(view->textElideMode(), Qt::ElideNone);
    combo_->hidePopup();
    QTRY_VERIFY(!view->isVisible());
}

// Each control where the table of controls puts it, in its font, with its
// text; the pictures take their own size (pictures_data).
void Form1Test::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    for (const codecalc::controls::Control& control : codecalc::controls::Table()) {
        if (control.kind != codecalc::controls::Kind::Picture) {
            QTest::newRow(control.name)
                << QString::fromLatin1(control.name) << control.geometry << control.font.pixelSize
                << control.font.bold << control.text;
        }
    }
}

void Form1Test::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QString, text);

    const QWidget* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A static text may grow to its text's width; it must show all of it.
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QVERIFY(label->width() >= geometry.width());
        QCOMPARE(label->text(), text);
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, label->width(), 1000), Qt::AlignLeft | Qt::TextWordWrap, text);
        QVERIFY2(
            needed.width() <= label->width() && needed.height() <= label->height(),
            qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));
        return;
    }
    QCOMPARE(widget->geometry(), geometry);
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        QCOMPARE(edit->text(), text);
    } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->fontMetrics().horizontalAdvance(text) < button->width());
    } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
        QCOMPARE(list->view()->sizeHintForRow(0), 16);
    }
}

// Only the two pictures of a banner strip share their place.
void Form1Test::controlsDoNotOverlap() {
    const QWidgetList controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QVERIFY(controls.size() >= 16);
    const QSet<QString> samePlace = {"Image3+Image4", "Image1+Image6"};
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QStringList pair = {controls[i]->objectName(), controls[j]->objectName()};
            pair.sort();
            if (!samePlace.contains(pair.join('+'))) {
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(pair.join(" overlaps ")));
            }
        }
    }
}

void Form1Test::framesStayWithinTheirControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QString percent = QString::number(qRound(scale * 100));
        for (const char* name : {"Edit4", "ComboBox4", "Edit1", "Button1"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 %").arg(name, percent)))
                << QString::fromLatin1(name) << scale;
        }
    }
}

// At a fractional scale a style draws a control's frame over its rounded
// position and rounded size, while the window clips the control to its
// rounded edges; where the frame reaches past them (ComboBox4 at 125 %), its
// right or bottom border is cut. The unit list draws in a rect kept within;
// the other controls need none, and at whole scales nothing is narrowed.
void Form1Test::framesStayWithinTheirControls() {
    QFETCH(QString, name);
    QFETCH(qreal, scale);
    const auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect geometry = control->geometry();
    const QRect frame = codecalc::FrameRectWithin(geometry, scale);
    const QRect drawn =
        QRectF(QPointF(geometry.topLeft()) * scale, QSizeF(frame.size()) * scale).toRect();
    const QRect owned(QPoint(qRound(geometry.x() * scale), qRound(geometry.y() * scale)),
                      QPoint(qRound((geometry.x() + geometry.width()) * scale) - 1,
                             qRound((geometry.y() + geometry.height()) * scale) - 1));
    QVERIFY2(owned.contains(drawn), qPrintable(QStringLiteral("frame %1,%2 %3x%4 past %5,%6")
                                                   .arg(drawn.x())
                                                   .arg(drawn.y())
                                                   .arg(drawn.width())
                                                   .arg(drawn.height())
                                                   .arg(owned.right())
                                                   .arg(owned.bottom())));
    // Narrowed by at most one unit, and only where the list draws it so.
    QVERIFY(geometry.width() - frame.width() <= 1 && geometry.height() - frame.height() <= 1);
    if (frame.size() != geometry.size()) {
        QCOMPARE(name, QStringLiteral("ComboBox4"));
    }
    if (scale == std::floor(scale)) {
        QCOMPARE(frame, QRect(QPoint(0, 0), geometry.size()));
    }
}

void Form1Test::calculate_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    AddRow("104 in mF, the unit at start", int{mF}, "104", "0.000100000000");
    AddRow("104 in uF", int{uF}, "104", "0.100000000000");
    AddRow("473 in nF", int{nF}, "473", "47.000000000000");
    AddRow("100 in pF", int{pF}, "100", "10.000000000000");
    AddRow("010 in pF", int{pF}, "010", "1.000000000000");
    AddRow("220 in F", int{F}, "220", "0.000000000022");
    AddRow("1, blank, 5 reads the blank in place", int{pF}, "1_5", "100000.000000000000");
    AddRow("multiplier 8 is x0.01: 478", int{pF}, "478", "0.470000000000");
    AddRow("multiplier 9 is x0.1: 109", int{pF}, "109", "1.000000000000");
    AddRow("multiplier 9 is x0.1: 479", int{pF}, "479", "4.700000000000");
    AddRow("multiplier 9 is x0.1: 999", int{pF}, "999", "9.900000000000");
}

void Form1Test::calculate() {
    QFETCH(int, unit);
    QFETCH(QString, code);
    QFETCH(QString, value);

    if (unit != mF) {
        PickUnit(unit, Pick::Keys);
    }
    TypeCode(code);
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(edit4_->text(), value);
    QCOMPARE(combo_->currentIndex(), unit);
}

void Form1Test::undecodableCode_data() {
    QTest::addColumn<QString>("code");
    AddRow("nothing typed", "");
    AddRow("12, third position empty", "12");
    AddRow("first and second empty", "__5");
    AddRow("10, third position empty", "10");
}

void Form1Test::undecodableCode() {
    QFETCH(QString, code);
    SetValue("2.5");
    TypeCode(code);
    QTest::mouseClick(button_, Qt::LeftButton);
    ExpectOneBox(QString::fromUtf8(codecalc::kCodeErrorMessage.data()), QMessageBox::NoIcon);
    QCOMPARE(edit4_->text(), QStringLiteral("2.5"));
}

void Form1Test::codeFieldTakesAsciiDigitsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    AddRow("full-width digit typed", QStringLiteral("1\uFF104"), QString(), "14_");
    AddRow("Arabic-Indic digit typed", QStringLiteral("\u0663"), QString(), "___");
    AddRow("full-width code pasted", QString(), QStringLiteral("\uFF11\uFF10\uFF14"), "___");
    AddRow("ASCII code pasted", QString(), "104", "104");
}

// Input methods and keyboard layouts type digits other than 0-9, which the
// mask alone would let in although no code can be read from them.
void Form1Test::codeFieldTakesAsciiDigitsOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    TypeCode(QString());
    for (const QChar character : typed) {
        // keyClicks takes Latin-1 only; an input method sends such text like this.
        QTest::sendKeyEvent(QTest::Click, edit1_, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        edit1_->paste();
    }
    QCOMPARE(edit1_->displayText(), shown);
}

void Form1Test::clickInCodeField_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<Click>("click");
    QTest::addColumn<int>("caret");
    AddRow("empty, on the middle position", "", 1, Click::RightHalf, 0);
    AddRow("empty, past the end", "", 0, Click::PastTheEnd, 0);
    AddRow("1 typed, on the third position", "1", 2, Click::LeftHalf, 1);
    AddRow("1 typed, past the end", "1", 0, Click::PastTheEnd, 1);
    AddRow("1 typed, on the 1 (left half)", "1", 0, Click::LeftHalf, 0);
    AddRow("1 typed, on the 1 (right half)", "1", 0, Click::RightHalf, 1);
    AddRow("1 _ 5, on the gap (right half)", "1_5", 1, Click::RightHalf, 1);
    AddRow("1 _ 5, on the 5 (left half)", "1_5", 2, Click::LeftHalf, 2);
    AddRow("1 _ 5, on the 5 (right half)", "1_5", 2, Click::RightHalf, 3);
    AddRow("1 _ 5, past the end", "1_5", 0, Click::PastTheEnd, 1);
    AddRow("104, on the 0", "104", 1, Click::LeftHalf, 1);
    AddRow("104, past the end", "104", 0, Click::PastTheEnd, 3);
}

// A click past the first unfilled position puts the caret on it; a click on
// a filled position leaves the caret where the click put it.
void Form1Test::clickInCodeField() {
    QFETCH(QString, code);
    QFETCH(int, position);
    QFETCH(Click, click);
    QFETCH(int, caret);

    TypeCode(code);
    // The caret's x at each boundary; positions lie between them.
    int boundary[4];
    for (int i = 0; i < 4; ++i) {
        edit1_->setCursorPosition(i);
        boundary[i] = edit1_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    }
    int x = edit1_->width() - 4;
    if (click != Click::PastTheEnd) {
        const int width = boundary[position + 1] - boundary[position];
        x = boundary[position] + (click == Click::LeftHalf ? width / 4 : width * 3 / 4);
    }
    QVERIFY(boundary[3] + 2 < edit1_->width() - 4);
    edit1_->setCursorPosition(0);
    QTest::mouseClick(edit1_, Qt::LeftButton, {}, QPoint(x, edit1_->height() / 2));
    QCOMPARE(edit1_->cursorPosition(), caret);
    QCOMPARE(edit1_->displayText(), QString(code).leftJustified(3, QLatin1Char('_')));
}

void Form1Test::clickInTheMiddleOfAnEmptyCodeFieldThenType() {
    PickUnit(uF, Pick::Keys);
    QTest::mouseClick(edit1_, Qt::LeftButton, {}, edit1_->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), edit1_);
    QTest::keyClicks(edit1_, "104");
    QCOMPARE(edit1_->displayText(), QStringLiteral("104"));
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(edit4_->text(), QStringLiteral("0.100000000000"));
}

void Form1Test::returnInCodeFieldPressesCalcular_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("codeError");
    AddRow("Return, 104", int{Qt::Key_Return}, "104", "0.100000000000", false);
    AddRow("keypad Enter, 473", int{Qt::Key_Enter}, "473", "0.047000000000", false);
    AddRow("Return, undecodable", int{Qt::Key_Return}, "12", "2.5", true);
}

void Form1Test::returnInCodeFieldPressesCalcular() {
    QFETCH(int, key);
    QFETCH(QString, code);
    QFETCH(QString, value);
    QFETCH(bool, codeError);

    PickUnit(uF, Pick::Keys);
    SetValue("2.5");
    TypeCode(code);
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(edit1_, static_cast<Qt::Key>(key), modifiers);
    if (codeError) {
        ExpectOneBox(QString::fromUtf8(codecalc::kCodeErrorMessage.data()), QMessageBox::NoIcon);
    }
    QCOMPARE(edit4_->text(), value);
}

void Form1Test::leavingValueField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leave>("how");
    QTest::addColumn<QString>("after");
    AddRow("unreadable, tab", "abc", Leave::Tab, "0");
    AddRow("unreadable, shift+tab", "abc", Leave::Backtab, "0");
    AddRow("unreadable, click on the code field", "abc", Leave::ClickOnCodeField, "0");
    AddRow("empty, tab", "", Leave::Tab, "0");
    AddRow("blanks only, tab", "   ", Leave::Tab, "0");
    AddRow("comma with the point separator, tab", "1,5", Leave::Tab, "0");
    AddRow("readable with blanks stays as typed", " 2.5 ", Leave::Tab, " 2.5 ");
    AddRow("readable huge value stays", "1E4931", Leave::Tab, "1E4931");
    AddRow("Return is no exit", "abc", Leave::Return, "abc");
    AddRow("another window taking activation is no exit", "abc", Leave::OtherWindow, "abc");
    AddRow("the list's popup taking focus is no exit", "abc", Leave::Popup, "abc");
}

void Form1Test::leavingValueField() {
    QFETCH(QString, typed);
    QFETCH(Leave, how);
    QFETCH(QString, after);

    SetValue(typed);
    switch (how) {
    case Leave::Tab:
    case Leave::Backtab:
        QTest::keyClick(edit4_, how == Leave::Tab ? Qt::Key_Tab : Qt::Key_Backtab);
        QTRY_VERIFY(QApplication::focusWidget() != edit4_);
        break;
    case Leave::ClickOnCodeField:
        QTest::mouseClick(edit1_, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), edit1_);
        break;
    case Leave::Return:
        QTest::keyClick(edit4_, Qt::Key_Return);
        break;
    case Leave::OtherWindow: {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(edit4_->text(), after);
        break;
    }
    case Leave::Popup:
        combo_->showPopup();
        QTRY_VERIFY(combo_->view()->isVisible());
        QCOMPARE(edit4_->text(), after);
        combo_->hidePopup();
        break;
    }
    QCOMPARE(edit4_->text(), after);
}

// The value comes typed, or from a code that "Calcular" writes: a text of
// the program, whose exact value a unit change keeps rather than the 12
// decimals shown.
void Form1Test::unitChange_data() {
    QTest::addColumn<Pick>("how");
    QTest::addColumn<int>("startUnit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QStringList>("values");

    // From a typed value (code empty) or from a code's "Calcular" (typed
    // empty), each picked with the keys and in the popup.
    const auto steps = [](const char* name, int startUnit, const char* typed, const char* code,
                          const QList<int>& units, const QStringList& values) {
        const std::pair<Pick, const char*> picks[] = {{Pick::Keys, "keys"}, {Pick::Popup, "popup"}};
        for (const auto& [how, pickName] : picks) {
            QTest::addRow("%s, %s", name, pickName)
                << how << startUnit << QString::fromLatin1(typed) << QString::fromLatin1(code)
                << units << values;
        }
    };
    steps("1 mF to uF to pF", mF, "1", "", {uF, pF},
          {"1000.000000000000", "1000000000.000000000000"});
    steps("1 F to pF and back", F, "1", "", {pF, F},
          {"1000000000000.000000000000", "1.000000000000"});
    steps("47 nF to uF to mF", nF, "47", "", {uF, mF}, {"0.047000000000", "0.000047000000"});
    steps("code 104 in uF to nF", uF, "", "104", {nF}, {"100.000000000000"});
    steps("code 479 in pF to F, back to pF, to nF", pF, "", "479", {F, pF, nF},
          {"0.000000000005", "4.700000000000", "0.004700000000"});
    steps("code 478 in pF to F to mF and back to pF", pF, "", "478", {F, mF, pF},
          {"0.000000000000", "0.000000000470", "0.470000000000"});
    AddRow("the unit already selected, popup", Pick::Popup, int{mF}, " 2.5 ", QString(),
           QList<int>{mF}, QStringList{"2.500000000000"});
}

void Form1Test::unitChange() {
    QFETCH(Pick, how);
    QFETCH(int, startUnit);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QList<int>, units);
    QFETCH(QStringList, values);

    if (code.isEmpty()) {
        if (startUnit != mF) {
            PickUnit(startUnit, Pick::Popup);
        }
        SetValue(typed);
    } else {
        Calculate(startUnit, code);
    }
    for (qsizetype step = 0; step < units.size(); ++step) {
        PickUnit(units[step], how);
        QCOMPARE(combo_->currentIndex(), units[step]);
        QCOMPARE(edit4_->text(), values[step]);
    }
}

void Form1Test::userChangeAfterAWriteIsReadAsTyped_data() {
    QTest::addColumn<Change>("change");
    AddRow("typed over with the same text", Change::Retype);
    AddRow("a digit typed and erased", Change::TypeAndErase);
    AddRow("pasted over with the same text", Change::PasteOver);
    AddRow("cut and undone", Change::CutAndUndo);
    AddRow("deleted and undone", Change::DeleteAndUndo);
}

// 4.7 pF shown in F reads "0.000000000005". Once the user has changed the
// field, even back to that very text, the text is what counts: 5 pF.
void Form1Test::userChangeAfterAWriteIsReadAsTyped() {
    QFETCH(Change, change);
    const QString shown = QStringLiteral("0.000000000005");
    Calculate(pF, "479");
    PickUnit(F, Pick::Popup);
    QCOMPARE(edit4_->text(), shown);

    QTest::mouseClick(edit4_, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), edit4_);
    switch (change) {
    case Change::Retype:
        SetValue(shown);
        break;
    case Change::TypeAndErase:
        QTest::keyClick(edit4_, Qt::Key_End);
        QTest::keyClick(edit4_, Qt::Key_1);
        QTest::keyClick(edit4_, Qt::Key_Backspace);
        break;
    case Change::PasteOver:
        QGuiApplication::clipboard()->setText(shown);
        QTest::keyClick(edit4_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit4_, Qt::Key_V, Qt::ControlModifier);
        break;
    case Change::CutAndUndo:
    case Change::DeleteAndUndo:
        QTest::keyClick(edit4_, Qt::Key_A, Qt::ControlModifier);
        if (change == Change::CutAndUndo) {
            QTest::keyClick(edit4_, Qt::Key_X, Qt::ControlModifier);
        } else {
            QTest::keyClick(edit4_, Qt::Key_Delete);
        }
        QCOMPARE(edit4_->text(), QString());
        QTest::keyClick(edit4_, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    QCOMPARE(edit4_->text(), shown);

    PickUnit(pF, Pick::Popup);
    QCOMPARE(edit4_->text(), QStringLiteral("5.000000000000"));
}

void Form1Test::programWritesShowTheValueFromItsStart_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("value");
    AddRow("Calcular", Write::Calcular, "10000000.000000000000");
    AddRow("Calcular again on the same code, the caret moved to the end", Write::CalcularAgain,
           "10000000.000000000000");
    AddRow("a unit picked in the list's popup", Write::PickInPopup, "1000000000.000000000000");
    AddRow("a unit picked with the keys", Write::PickWithKeys, "1000000000.000000000000");
    AddRow("the repair on leaving the field", Write::RepairOnLeaving, "0");
}

// A text set from code shows from its start (the caret at 0), as a Windows
// edit control shows it; a long value's magnitude stays in sight.
void Form1Test::programWritesShowTheValueFromItsStart() {
    QFETCH(Write, write);
    QFETCH(QString, value);
    switch (write) {
    case Write::Calcular:
        Calculate(pF, "106");
        break;
    case Write::CalcularAgain:
        // The same text again, but the field no longer shows it from its start.
        Calculate(pF, "106");
        QTest::mouseClick(edit4_, Qt::LeftButton);
        QTest::keyClick(edit4_, Qt::Key_End);
        QTest::mouseClick(button_, Qt::LeftButton);
        break;
    case Write::PickInPopup:
    case Write::PickWithKeys:
        SetValue("1");
        PickUnit(pF, write == Write::PickInPopup ? Pick::Popup : Pick::Keys);
        break;
    case Write::RepairOnLeaving:
        SetValue("abc");
        QTest::keyClick(edit4_, Qt::Key_Tab);
        break;
    }
    QCOMPARE(edit4_->text(), value);
    QCOMPARE(edit4_->cursorPosition(), 0);
    if (value.size() > 1) {
        QVERIFY(edit4_->fontMetrics().horizontalAdvance(value) > edit4_->width());
    }
}

void Form1Test::failedUnitChangeIsReportedAndListPutBack_data() {
    QTest::addColumn<int>("startUnit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("code104Value");
    AddRow("unreadable value", int{mF}, "abc", int{uF},
           "'abc' is not a valid floating point value.", "0.000100000000");
    const QString nul = QStringLiteral("1%1x").arg(QChar(u'\0'));
    AddRow("unreadable value with a pasted NUL", int{mF}, nul, int{uF},
           QStringLiteral("'%1' is not a valid floating point value.").arg(nul), "0.000100000000");
    AddRow("overflow", int{F}, "1E4931", int{pF}, "Floating point overflow.", "0.000000100000");
}

// The list changes while the value field keeps focus, so nothing repairs the
// field first; afterwards the value, the list and the unit in use still agree.
void Form1Test::failedUnitChangeIsReportedAndListPutBack() {
    QFETCH(int, startUnit);
    QFETCH(QString, typed);
    QFETCH(int, unit);
    QFETCH(QString, report);
    QFETCH(QString, code104Value);

    if (startUnit != mF) {
        PickUnit(startUnit, Pick::Popup);
    }
    SetValue(typed);
    PickUnit(unit, Pick::Popup);
    ExpectOneBox(report, QMessageBox::Critical);
    QCOMPARE(edit4_->text(), typed);
    QCOMPARE(combo_->currentIndex(), startUnit);

    SetValue("0");
    TypeCode("104");
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(edit4_->text(), code104Value);
}

void Form1Test::defaultReportText_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("report");
    AddRow("letter gets a point", "Floating point overflow", "Floating point overflow.");
    AddRow("quote gets none (sorts before)", "'x'", "'x'");
    AddRow("slash gets one (sorts after)", "a/", "a/.");
    AddRow("point gets no second one", "done.", "done.");
    AddRow("hyphen gets none (sorts before)", "a-", "a-");
    AddRow("empty stays empty", "", "");
}

void Form1Test::defaultReportText() {
    QFETCH(QString, error);
    QFETCH(QString, report);
    QCOMPARE(codecalc::DefaultErrorReportText(error), report);
}

void Form1Test::commaSeparator() {
    form_ = std::make_unique<Form1>(',');
    edit4_ = form_->findChild<QLineEdit*>("Edit4");
    combo_ = form_->findChild<QComboBox*>("ComboBox4");
    edit1_ = form_->findChild<QLineEdit*>("Edit1");
    button_ = form_->findChild<QPushButton*>("Button1");
    ShowWindow();

    PickUnit(uF, Pick::Keys);
    TypeCode("104");
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(edit4_->text(), QStringLiteral("0,100000000000"));

    SetValue("1,5");
    PickUnit(nF, Pick::Keys);
    QCOMPARE(edit4_->text(), QStringLiteral("1500,000000000000"));

    SetValue("1.5");
    QTest::keyClick(edit4_, Qt::Key_Tab);
    QCOMPARE(edit4_->text(), QStringLiteral("0"));
}

// Every action without the mouse: tab order, arrow keys in the closed list
// (each a selection that converts), digits, Space on the button.
void Form1Test::keyboardAlone() {
    QTest::keyClick(edit4_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), combo_);
    QTest::keyClick(combo_, Qt::Key_Down);
    QCOMPARE(combo_->currentIndex(), int{uF});
    QCOMPARE(edit4_->text(), QStringLiteral("0.000000000000"));
    QTest::keyClick(combo_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit1_);
    QTest::keyClicks(edit1_, "104");
    QTest::keyClick(edit1_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button_);
    QTest::keyClick(button_, Qt::Key_Space);
    QCOMPARE(edit4_->text(), QStringLiteral("0.100000000000"));
    QTest::keyClick(button_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit4_);
}

// Only the first show selects the start unit; a later one must not reset the
// unit under a value written in another.
void Form1Test::showingAgainKeepsTheUnit() {
    PickUnit(uF, Pick::Keys);
    TypeCode("104");
    form_->showMinimized(); // restoring sends spontaneous hide and show events
    form_->showNormal();
    form_->hide();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(combo_->currentIndex(), int{uF});
    QCOMPARE(form_->currentExponent(), codecalc::Exponent{-6});
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(edit4_->text(), QStringLiteral("0.100000000000"));
}

void Form1Test::pictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");
    AddRow("logo", "Image2", QRect(443, 52, 193, 65), true);
    AddRow("upper banner A", "Image3", QRect(5, 123, 469, 65), true);
    AddRow("upper banner B", "Image4", QRect(5, 123, 471, 65), false);
    AddRow("lower frame 1", "Image1", QRect(5, 235, 468, 60), true);
    AddRow("lower frame 2", "Image6", QRect(5, 235, 468, 60), false);
}

// Above 100 % (the test run at QT_SCALE_FACTOR=2) the window shows the 2x
// pictures, in the same place and at the same size in the window's units.
void Form1Test::pictures() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    const auto* image = form_->findChild<QLabel*>(name);
    QVERIFY(image);
    QCOMPARE(image->pixmap().devicePixelRatio(), qApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0);
    QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), geometry.size());
    QCOMPARE(image->geometry(), geometry);
    QCOMPARE(image->isVisibleTo(form_.get()), visible);
}

void Form1Test::logoIsTransparentWhereItsKeyColourIs() {
    const QImage stored(qApp->devicePixelRatio() > 1.0 ? ":/codecalc/logo@2x.bmp"
                                                       : ":/codecalc/logo.bmp");
    QVERIFY(!stored.isNull());
    const QRgb key = stored.pixel(0, stored.height() - 1);
    const QImage drawn = form_->findChild<QLabel*>("Image2")->pixmap().toImage();
    QCOMPARE(drawn.size(), stored.size());
    int transparent = 0;
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const bool isKey = stored.pixel(x, y) == key;
            transparent += isKey ? 1 : 0;
            if (qAlpha(drawn.pixel(x, y)) != (isKey ? 0 : 255)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(transparent > 0 && transparent < stored.width() * stored.height());
}

void Form1Test::sharpPicturesAreTwiceTheSize_data() {
    QTest::addColumn<QString>("name");
    AddRow("logo", "logo");
    AddRow("upper banner A", "banner-a");
    AddRow("upper banner B", "banner-b");
    AddRow("lower frame 1", "banner-lower-1");
    AddRow("lower frame 2", "banner-lower-2");
}

// Each picture at 2x covers the same ground as at 1x, and the logo's 2x
// picture keeps the 1x key colour in its bottom-left pixel.
void Form1Test::sharpPicturesAreTwiceTheSize() {
    QFETCH(QString, name);
    const QImage plain(":/codecalc/" + name + ".bmp");
    const QImage sharp(":/codecalc/" + name + "@2x.bmp");
    QVERIFY(!plain.isNull() && !sharp.isNull());
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.size(), plain.size() * 2);
    QCOMPARE(sharp.pixel(0, sharp.height() - 1), plain.pixel(0, plain.height() - 1));
}

void Form1Test::lowerBannerSloganIsWholeInBothFrames_data() {
    QTest::addColumn<QString>("name");
    AddRow("frame 1", "Image1");
    AddRow("frame 2", "Image6");
}

// The slogan moves sideways between the frames; in both it stays clear of
// the strip's edges (the tag at the left, the border at the right), so no
// word is cut.
void Form1Test::lowerBannerSloganIsWholeInBothFrames() {
    QFETCH(QString, name);
    const QImage frame = form_->findChild<QLabel*>(name)->pixmap().toImage();
    const int scale = qRound(frame.devicePixelRatio());
    const QRgb background = frame.pixel(frame.width() / 2, 6 * scale);
    for (const int column : {102, 103, 104, 105, 460, 461, 462, 463}) {
        for (int x = column * scale; x < (column + 1) * scale; ++x) {
            for (int y = 4 * scale; y < frame.height() - 4 * scale; ++y) {
                if (frame.pixel(x, y) != background) {
                    QFAIL(
                        qPrintable(QStringLiteral("text at the edge, pixel %1,%2").arg(x).arg(y)));
                }
            }
        }
    }
}

void Form1Test::bannerTimeTable_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("upper"); // 1: banner A, 2: banner B
    QTest::addColumn<int>("lower"); // 1: frame 1, 2: frame 2
    const int rows[][3] = {{0, 1, 1},  {4, 2, 1},  {5, 2, 1},  {8, 1, 1},  {10, 1, 2}, {12, 2, 2},
                           {15, 2, 1}, {16, 1, 1}, {20, 2, 1}, {24, 1, 1}, {25, 1, 2}, {40, 1, 2}};
    for (const auto& row : rows) {
        QTest::addRow("%d s", row[0]) << row[0] << row[1] << row[2];
    }
}

// Ticks at exact multiples of 4 s and 5 s; at 20 s and 40 s both fall due and
// the upper strip swaps first.
void Form1Test::bannerTimeTable() {
    QFETCH(int, seconds);
    QFETCH(int, upper);
    QFETCH(int, lower);
    for (int second = 1; second <= seconds; ++second) {
        if (second % 4 == 0) {
            form_->Timer1Timer();
        }
        if (second % 5 == 0) {
            form_->Timer2Timer();
        }
        QVERIFY2(Shown("Image3", "Image4") != 0, "upper strip shows one picture");
        QVERIFY2(Shown("Image1", "Image6") != 0, "lower strip shows one picture");
    }
    QCOMPARE(Shown("Image3", "Image4"), upper);
    QCOMPARE(Shown("Image1", "Image6"), lower);
}

void Form1Test::bannerTimersRunFromCreation() {
    const Form1 hidden('.');
    const std::pair<const char*, int> timers[] = {{"Timer1", 4000}, {"Timer2", 5000}};
    for (const auto& [name, interval] : timers) {
        const auto* timer = hidden.findChild<QTimer*>(name);
        QVERIFY2(timer, name);
        QCOMPARE(timer->interval(), interval);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
    }
}

void Form1Test::ticksDueTogetherSwapUpperStripFirst_data() {
    QTest::addColumn<bool>("timer2First");
    AddRow("on schedule, Timer1 delivered first", false);
    AddRow("re-armed after a stall, Timer2 delivered first", true);
}

// Both timers due at once (zero-interval single shots, delivered in the
// order they were started): the upper strip swaps first, and only once.
void Form1Test::ticksDueTogetherSwapUpperStripFirst() {
    QFETCH(bool, timer2First);
    auto* timer1 = form_->findChild<QTimer*>("Timer1");
    auto* timer2 = form_->findChild<QTimer*>("Timer2");
    const std::pair<QTimer*, QTimer*> order =
        timer2First ? std::pair{timer2, timer1} : std::pair{timer1, timer2};
    for (QTimer* timer : {order.first, order.second}) {
        timer->stop();
        timer->setSingleShot(true);
        timer->start(0);
    }
    QTRY_VERIFY(!timer1->isActive() && !timer2->isActive());
    QCOMPARE(Shown("Image3", "Image4"), 2);
    QCOMPARE(Shown("Image1", "Image6"), 1);
}

void Form1Test::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("label");
    // A field is named by the visible words of its label, the button by its
    // own (an empty name column), so a changed label needs no edit here.
    const int text = QAccessible::EditableText;
    AddRow("value field", "Edit4", text, "", "Label4");
    AddRow("unit list", "ComboBox4", int{QAccessible::ComboBox}, "Unidad", "");
    AddRow("code field", "Edit1", text, "", "Label5");
    AddRow("button", "Button1", int{QAccessible::Button}, "", "");
    const int picture = QAccessible::Graphic;
    AddRow("logo", "Image2", picture,
           "Logotipo de " + QString::fromUtf8(codecalc::publisher::kFullName), "");
    AddRow("upper banner A", "Image3", picture, "Anuncio superior A", "");
    AddRow("upper banner B", "Image4", picture, "Anuncio superior B", "");
    AddRow("lower frame 1", "Image1", picture, "Anuncio inferior, cuadro 1", "");
    AddRow("lower frame 2", "Image6", picture, "Anuncio inferior, cuadro 2", "");
}

// What a screen reader reads of each control that takes focus, and of the
// pictures: a Spanish name, a description, the role, and the label that
// names a field, related both ways (a screen reader on Linux goes by it).
void Form1Test::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, label);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(int{accessible->role()}, role);
    if (accessibleName.isEmpty()) {
        const auto* named = form_->findChild<QLabel*>(label);
        const auto* button = qobject_cast<QPushButton*>(widget);
        accessibleName = named != nullptr ? named->text() : button != nullptr ? button->text() : "";
        QVERIFY2(!accessibleName.isEmpty(), "a row without a name names a label or a button");
    }
    if (accessible->role() == QAccessible::ComboBox) {
        // Qt on Unix-like systems names a combo box by its current entry, as
        // its value; elsewhere by its accessible name.
        QCOMPARE(widget->accessibleName(), accessibleName);
        QCOMPARE(accessible->text(QAccessible::Value),
                 QStringLiteral("mF (mili Faradio) (10^-3 F)"));
#ifdef Q_OS_UNIX
        QCOMPARE(accessible->text(QAccessible::Name), accessible->text(QAccessible::Value));
#else
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
#endif
    } else {
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    }
    QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    const auto* labelWidget = form_->findChild<QLabel*>(label);
    if (labelWidget == nullptr) {
        QVERIFY(label.isEmpty());
        QVERIFY(accessible->relations(QAccessible::Label).isEmpty());
        return;
    }
    QCOMPARE(labelWidget->buddy(), widget);
    const auto related = [](QAccessibleInterface* from, QAccessible::Relation relation,
                            const QObject* to) {
        const auto pairs = from->relations(relation);
        return std::any_of(pairs.begin(), pairs.end(),
                           [to](const auto& pair) { return pair.first->object() == to; });
    };
    QVERIFY2(related(accessible, QAccessible::Label, labelWidget), "labelled by the label");
    QVERIFY2(related(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(labelWidget)),
                     QAccessible::Labelled, widget),
             "the label names the field");
}

// The controls that take focus, in the order Tab visits them: every one of
// them has a row in accessibleNames.
void Form1Test::focusTakersInTabOrder() {
    QStringList visited;
    QWidget* widget = edit4_;
    do {
        if (widget->window() == form_.get() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            widget->isVisibleTo(form_.get()) && widget->isEnabled()) {
            visited << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != edit4_);
    QCOMPARE(visited, QStringList({"Edit4", "ComboBox4", "Edit1", "Button1"}));
}

// A window (a frame to AT-SPI, not a filler) named by its caption, holding
// the controls.
void Form1Test::windowIsReadAsAWindowNamedByItsCaption() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form_->windowTitle());
    QVERIFY(window->indexOfChild(QAccessible::queryAccessibleInterface(combo_)) >= 0);
}

void Form1Test::unitListEntriesAreReadAsTheirWords_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("words");
    AddRow("F", int{F}, "F (Faradio)");
    AddRow("mF", int{mF}, "mF (mili Faradio) (10^-3 F)");
    AddRow("uF", int{uF}, QStringLiteral("\u00B5F (micro Faradio) (10^-6 F)"));
    AddRow("nF", int{nF}, "nF (nano Faradio) (10^-9 F)");
    AddRow("pF", int{pF}, "pF (pico Faradio) (10^-12 F)");
}

// The list and each entry of its popup are read as the words they show,
// without the blanks and the exponent behind them, while the list itself
// keeps the whole labels that the unit is read from.
void Form1Test::unitListEntriesAreReadAsTheirWords() {
    QFETCH(int, unit);
    QFETCH(QString, words);
    PickUnit(unit, Pick::Keys);
    QCOMPARE(combo_->currentText(),
             QString::fromUtf8(codecalc::kUnitLabels[static_cast<std::size_t>(unit)].data()));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(combo_);
    QCOMPARE(list->text(QAccessible::Value), words);
#ifdef Q_OS_UNIX
    QCOMPARE(list->text(QAccessible::Name), words);
#endif
    QCOMPARE(list->childCount(), 1);
    QAccessibleInterface* entries = list->child(0);
    QVERIFY(entries);
    QCOMPARE(entries->role(), QAccessible::List);
    QCOMPARE(list->indexOfChild(entries), 0);
    QCOMPARE(entries->childCount(), int(codecalc::kUnitLabels.size()));
    QAccessibleInterface* entry = entries->child(unit);
    QVERIFY(entry);
    QCOMPARE(entry->role(), QAccessible::ListItem);
    QCOMPARE(entry->text(QAccessible::Name), words);
}

void Form1Test::unitListShowsOnlyTheWordsOfEachLabel_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("popup");
    for (const auto& [unit, name] :
         {std::pair{F, "F"}, {mF, "mF"}, {uF, "uF"}, {nF, "nF"}, {pF, "pF"}}) {
        QTest::addRow("%s, closed list", name) << int{unit} << false;
        QTest::addRow("%s, popup", name) << int{unit} << true;
    }
}

// Each label's blank run puts its tail past the edge of the text the list
// shows, closed or open, while its words fit: the run's only purpose, so a
// label whose run falls short says by how many blanks.
void Form1Test::unitListShowsOnlyTheWordsOfEachLabel() {
    QFETCH(int, unit);
    QFETCH(bool, popup);
    const QString label = combo_->itemText(unit);
    const std::string utf8 = label.toStdString();
    const std::string_view head = codecalc::UnitLabelWords(utf8);
    const QString words = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
    const qsizetype tailStart = label.lastIndexOf(QLatin1Char(' ')) + 1;
    int shownWidth = 0;
    QFontMetrics metrics = combo_->fontMetrics();
    if (popup) {
        combo_->showPopup();
        QAbstractItemView* view = combo_->view();
        QTRY_VERIFY(view->isVisible());
        metrics = view->fontMetrics();
        shownWidth = view->visualRect(view->model()->index(unit, 0)).width();
        combo_->hidePopup();
        QTRY_VERIFY(!view->isVisible());
    } else {
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.currentText = label;
        shownWidth =
            combo_->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo_)
                .width();
    }
    QVERIFY(shownWidth > 0);
    QVERIFY2(metrics.horizontalAdvance(words) < shownWidth, qPrintable(words));
    const int tailAt = metrics.horizontalAdvance(label.left(tailStart));
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    QVERIFY2(tailAt >= shownWidth,
             qPrintable(QStringLiteral("the tail shows; the run needs %1 more blanks")
                            .arg((shownWidth - tailAt + blank - 1) / blank)));
}

void Form1Test::returnOnTheFocusedButtonPressesIt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("codeError");
    QTest::addColumn<QString>("value");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const auto keypad = Qt::KeyboardModifiers(Qt::KeypadModifier);
    AddRow("Return, 104", int{Qt::Key_Return}, none, "104", 1, false, "0.100000000000");
    AddRow("keypad Enter, 473", int{Qt::Key_Enter}, keypad, "473", 1, false, "0.047000000000");
    AddRow("Shift+Return, 104", int{Qt::Key_Return}, Qt::KeyboardModifiers(Qt::ShiftModifier),
           "104", 1, false, "0.100000000000");
    AddRow("Return, undecodable", int{Qt::Key_Return}, none, "12", 1, true, "2.5");
    AddRow("Ctrl+Return is no press", int{Qt::Key_Return},
           Qt::KeyboardModifiers(Qt::ControlModifier), "104", 0, false, "2.5");
}

// As on Windows, Return presses the push button that has focus, once.
void Form1Test::returnOnTheFocusedButtonPressesIt() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, code);
    QFETCH(int, clicks);
    QFETCH(bool, codeError);
    QFETCH(QString, value);

    PickUnit(uF, Pick::Keys);
    SetValue("2.5");
    TypeCode(code);
    QTest::keyClick(edit1_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button_);
    const QSignalSpy clicked(button_, &QPushButton::clicked);
    QTest::keyClick(button_, static_cast<Qt::Key>(key), modifiers);
    if (codeError) {
        ExpectOneBox(QString::fromUtf8(codecalc::kCodeErrorMessage.data()), QMessageBox::NoIcon);
    }
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(edit4_->text(), value);
}

CAPTOOLS_GUI_TEST_MAIN(Form1Test)
#include "window_tests.moc"
