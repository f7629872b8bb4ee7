#include "form1.h"

#include "codecalc_controls.h"
#include "publisher_settings.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QColor>
#include <QComboBox>
#include <QFocusEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace codecalc {

namespace {

// Two ticks this close count as falling due together.
constexpr int kTogetherMs = 5;

// The sizes a title bar or task bar asks for, up to scale 2. Qt decodes every
// added size at start-up; menus and launchers take the larger ones from the
// installed icon theme instead.
constexpr std::array<int, 5> kIconSizes = {16, 24, 32, 48, 64};

[[nodiscard]] QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] QString Title() {
    return QString::fromUtf8(kApplicationTitle);
}

template <typename Widget> Widget* Place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A single-line static text grows to the width of its text, as auto-sized
// labels do, so that faces with slightly wider glyphs (and longer publisher
// settings) are not cut; it never shrinks below the designed width.
QLabel* MakeLabel(QWidget* parent, const controls::Control& control) {
    auto* label = Place<QLabel>(parent, control.name, control.geometry);
    label->setFont(controls::PixelFont(control.font));
    label->setTextFormat(Qt::PlainText);
    label->setText(control.text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (control.kind == controls::Kind::WrappedText) {
        label->setWordWrap(true);
    } else {
        label->resize(std::max(control.geometry.width(), label->sizeHint().width()),
                      control.geometry.height());
    }
    return label;
}

[[nodiscard]] QIcon WindowIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/codecalc/icons/codecalc-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

// One of the window's pictures. Each is also drawn at twice its size
// (NAME@2x.bmp, read with a device pixel ratio of 2); any screen above 100 %
// shows that one, which a picture control scales down smoothly to 125 % or
// 150 %, rather than an enlarged, soft 1x picture.
[[nodiscard]] QPixmap Picture(const char* name) {
    const bool sharp = qApp->devicePixelRatio() > 1.0;
    return {QStringLiteral(":/codecalc/%1%2.bmp")
                .arg(QLatin1String(name), sharp ? QStringLiteral("@2x") : QString()),
            "BMP"};
}

// Pixels of the colour of the bottom-left pixel are not drawn. (QImage's
// createMaskFromColor, once turned into a bitmap, masks the other way round;
// QPixmap's with MaskInColor hides exactly the matching pixels.)
[[nodiscard]] QPixmap TransparentPicture(const char* name) {
    QPixmap picture = Picture(name);
    if (picture.isNull()) {
        return picture;
    }
    const QImage image = picture.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    picture.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    return picture;
}

// A picture control takes its picture's own size, in the window's units.
QLabel* MakePicture(QWidget* parent, const controls::Control& control) {
    const QPixmap picture =
        control.transparent ? TransparentPicture(control.picture) : Picture(control.picture);
    auto* image =
        Place<QLabel>(parent, control.name,
                      QRect(control.geometry.topLeft(), picture.deviceIndependentSize().toSize()));
    image->setPixmap(picture);
    return image;
}

// A list that draws itself inside its own pixels on any screen scale.
class UnitList : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // QComboBox's own painting, with the frame's rect kept within the list.
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.rect =
            FrameRectWithin(QRect(mapTo(window(), QPoint(0, 0)), size()), devicePixelRatio());
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// What a screen reader reads of the unit list: what Qt's own interface for a
// selection-only combo box gives, except that the entry is read as its
// visible words (its accessible text), not as the whole label with the
// blanks and the exponent that the list keeps out of sight. The popup's
// entries read their accessible text by themselves.
class UnitListAccessible : public QAccessibleWidget {
public:
    explicit UnitListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    [[nodiscard]] int childCount() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
        return nullptr;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        switch (kind) {
#ifdef Q_OS_UNIX
        // As Qt names a combo box there: by its entry. AT-SPI tells a change
        // of entry as a change of name; the description names the list.
        case QAccessible::Name:
#endif
        case QAccessible::Value: {
            const QString words = List()->currentData(Qt::AccessibleTextRole).toString();
            return words.isEmpty() ? List()->currentText() : words;
        }
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        return state;
    }

    [[nodiscard]] QStringList actionNames() const override {
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            return;
        }
        if (List()->view()->isVisible()) {
            List()->hidePopup();
        } else {
            List()->showPopup();
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*action*/) const override {
        return {};
    }

private:
    [[nodiscard]] QComboBox* List() const {
        return static_cast<QComboBox*>(widget());
    }
};

// The window is read as a window (a frame to AT-SPI) named by its caption,
// not as a plain client area; the unit list as above.
QAccessibleInterface* AccessibleFor(const QString& /*className*/, QObject* object) {
    // Only as a top-level window: inside a frame of its own (Wayland), the
    // frame is the window.
    if (auto* form = qobject_cast<Form1*>(object); form != nullptr && form->isWindow()) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    if (auto* list = dynamic_cast<UnitList*>(object)) {
        return new UnitListAccessible(list);
    }
    return nullptr;
}

// Return, or keypad Enter, without Control, Alt or Meta.
[[nodiscard]] bool IsPlainReturn(const QKeyEvent& key) {
    const bool plain =
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

[[nodiscard]] bool IsBlankOrControl(QChar character) {
    return character.unicode() <= u' ';
}

[[nodiscard]] bool IsEmptyWhenTrimmed(const QString& text) {
    for (const QChar character : text) {
        if (!IsBlankOrControl(character)) {
            return false;
        }
    }
    return true;
}

// A position of the code field that holds a digit; '_' shows one not filled
// in, and a typed blank reads as not filled in too.
[[nodiscard]] bool IsFilledCodePosition(QChar shown) {
    return shown >= u'0' && shown <= u'9';
}

// Focus moved on purpose (keyboard, mouse or program), as opposed to the
// window losing activation or a popup, menu or message box taking focus.
[[nodiscard]] bool IsMoveBetweenControls(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// The field already is what writing text would make it: that text, shown
// from its start, nothing selected, nothing to undo or redo.
[[nodiscard]] bool ShowsFromItsStart(const QLineEdit& field, const QString& text) {
    return field.text() == text && field.cursorPosition() == 0 && !field.hasSelectedText() &&
           !field.isModified() && !field.isUndoAvailable() && !field.isRedoAvailable();
}

} // namespace

char SystemDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    if (separator.size() == 1 && separator.front().unicode() < 0x80) {
        return static_cast<char>(separator.front().unicode());
    }
    return '.';
}

QString DefaultErrorReportText(const QString& errorText) {
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.')) {
        return errorText + QLatin1Char('.');
    }
    return errorText;
}

void ShowDefaultErrorReport(QWidget* parent, const QString& errorText) {
    QMessageBox box(QMessageBox::Critical, Title(), DefaultErrorReportText(errorText),
                    QMessageBox::Ok, parent);
    box.exec();
}

QRect FrameRectWithin(const QRect& geometry, qreal scale) {
    const auto owned = [scale](int from, int length) {
        return qRound((from + length) * scale) - qRound(from * scale);
    };
    const auto drawn = [scale](int from, int length) {
        return QRectF(from * scale, 0, length * scale, 1).toRect().width();
    };
    QRect frame(QPoint(0, 0), geometry.size());
    while (frame.width() > 0 &&
           drawn(geometry.x(), frame.width()) > owned(geometry.x(), geometry.width())) {
        frame.setWidth(frame.width() - 1);
    }
    while (frame.height() > 0 &&
           drawn(geometry.y(), frame.height()) > owned(geometry.y(), geometry.height())) {
        frame.setHeight(frame.height() - 1);
    }
    return frame;
}

Form1::Form1(char decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , decimalSeparator_(decimalSeparator) {
    // Before any control exists, so that none is read through Qt's defaults.
    QAccessible::installFactory(AccessibleFor);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Title() + QStringLiteral(" (gentileza de ") +
                   QString::fromUtf8(publisher::kSponsorWebAddress) + QLatin1Char(')'));
    // Message boxes take it from their parent, the window.
    setWindowIcon(WindowIcon());
    setFont(controls::PixelFont(controls::kWindowFont));
    resize(controls::kWindowSize);
    // The border is sizeable, but below its designed size the window would
    // hide controls and banners.
    setMinimumSize(controls::kWindowSize);
    move(controls::kWindowPosition);

    BuildControls();
    BuildTimers();
    ConnectHandlers();
    Edit4->setFocus();
}

void Form1::BuildControls() {
    QWidget* previousInTabOrder = nullptr;
    for (const controls::Control& control : controls::Table()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case controls::Kind::Text:
        case controls::Kind::WrappedText:
            widget = MakeLabel(this, control);
            break;
        case controls::Kind::Field: {
            auto* field = Place<QLineEdit>(this, control.name, control.geometry);
            if (!control.inputMask.isEmpty()) {
                field->setInputMask(control.inputMask);
            }
            field->setText(control.text);
            widget = field;
            break;
        }
        case controls::Kind::List:
            widget = Place<UnitList>(this, control.name, control.geometry);
            break;
        case controls::Kind::Button:
            widget = Place<QPushButton>(this, control.name, control.geometry);
            static_cast<QPushButton*>(widget)->setText(control.text);
            break;
        case controls::Kind::Picture:
            widget = MakePicture(this, control);
            break;
        }
        if (control.kind != controls::Kind::Picture) {
            widget->setFont(controls::PixelFont(control.font));
        }
        if (!control.accessibleName.isEmpty()) {
            widget->setAccessibleName(control.accessibleName);
        }
        if (!control.accessibleDescription.isEmpty()) {
            widget->setAccessibleDescription(control.accessibleDescription);
        }
        if (control.hidden) {
            widget->hide();
        }
        if ((widget->focusPolicy() & Qt::TabFocus) != 0) {
            if (previousInTabOrder != nullptr) {
                setTabOrder(previousInTabOrder, widget);
            }
            previousInTabOrder = widget;
        }
    }
    for (const controls::Control& control : controls::Table()) {
        if (control.buddy != nullptr) {
            Control<QLabel>(control.name)->setBuddy(Control<QWidget>(control.buddy));
        }
    }

    Label4 = Control<QLabel>("Label4");
    Edit4 = Control<QLineEdit>("Edit4");
    ComboBox4 = Control<QComboBox>("ComboBox4");
    Label5 = Control<QLabel>("Label5");
    Edit1 = Control<QLineEdit>("Edit1");
    Button1 = Control<QPushButton>("Button1");
    Image2 = Control<QLabel>("Image2");
    Label12 = Control<QLabel>("Label12");
    Label11 = Control<QLabel>("Label11");
    Label7 = Control<QLabel>("Label7");
    Label9 = Control<QLabel>("Label9");
    Label10 = Control<QLabel>("Label10");
    Image3 = Control<QLabel>("Image3");
    Image4 = Control<QLabel>("Image4");
    Image1 = Control<QLabel>("Image1");
    Image6 = Control<QLabel>("Image6");

    // A plain item delegate honours the item height; the menu-style one does not.
    ComboBox4->setItemDelegate(new QStyledItemDelegate(ComboBox4));
    for (const std::string_view label : kUnitLabels) {
        ComboBox4->addItem(FromUtf8(label));
        const int index = ComboBox4->count() - 1;
        ComboBox4->setItemData(index, QSize(0, 16), Qt::SizeHintRole);
        ComboBox4->setItemData(index, FromUtf8(UnitLabelWords(label)), Qt::AccessibleTextRole);
    }
    // The popup is as wide as the closed list, so the exponent tails behind
    // the labels' blanks stay out of sight there too, without an ellipsis.
    ComboBox4->view()->setTextElideMode(Qt::ElideNone);
    ComboBox4->view()->window()->setFixedWidth(ComboBox4->width());

    // The mask's digit positions take any Unicode digit ("１", "٣"), which the
    // code reader refuses; only 0-9 may enter, besides the unfilled positions.
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9_ ]*")), Edit1));

    // Return is taken by the window's own handler; an auto-default button
    // would also reserve room for a default frame in some styles.
    Button1->setAutoDefault(false);
}

template <typename Widget> Widget* Form1::Control(const char* name) const {
    auto* widget = findChild<Widget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(widget != nullptr);
    return widget;
}

void Form1::BuildTimers() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(4000);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    Timer2->setTimerType(Qt::PreciseTimer);
}

void Form1::ConnectHandlers() {
    Edit4->installEventFilter(this);
    Edit1->installEventFilter(this);
    Button1->installEventFilter(this);
    // Any change by the user (typing, paste, cut, undo, delete) makes the
    // field's text the only thing to go by; a text set from code is no edit.
    connect(Edit4, &QLineEdit::textEdited, this, [this] { writtenValue_.reset(); });
    connect(ComboBox4, &QComboBox::activated, this, [this] {
        if (!Run([this] { ComboBox4Change(); })) {
            // The value and CurrentExponent are still in the old unit; so is the list.
            Run([this] { SelectUnit(CurrentExponent); });
        }
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { Button1Click(); }); });

    // Every 20 s both timers fall due together; the upper strip swaps first,
    // so the lower one copies its new state. Qt's own order is not enough:
    // it delivers Timer1 first only while both keep their schedule. A precise
    // timer overdue by more than its interval (the thread stalled, the process
    // was stopped) is re-armed from that moment, and from then on ties go in
    // re-arming order, Timer2 first; on Windows the system orders the timer
    // messages. So Timer2 takes a due Timer1 tick itself, and Timer1 skips
    // the timeout that follows.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (std::exchange(upperTickTakenEarly_, false)) {
            return;
        }
        Run([this] { Timer1Timer(); });
    });
    connect(Timer2, &QTimer::timeout, this, [this] {
        const int upperDue = Timer1->remainingTime();
        if (!upperTickTakenEarly_ && upperDue >= 0 && upperDue <= kTogetherMs) {
            upperTickTakenEarly_ = true;
            Run([this] { Timer1Timer(); });
        }
        Run([this] { Timer2Timer(); });
    });
    Timer1->start();
    Timer2->start();
}

template <typename Handler> bool Form1::Run(Handler handler) {
    try {
        handler();
        return true;
    } catch (const ConversionError& error) {
        ShowDefaultErrorReport(this, FromUtf8(error.message()));
    } catch (const std::exception& error) {
        ShowDefaultErrorReport(this, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowDefaultErrorReport(this, QStringLiteral("Unknown error"));
    }
    return false;
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring from minimized shows the window again (spontaneously); the
    // unit must not be reset under a value written in another one.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        Run([this] { FormShow(); });
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Return (or keypad Enter) in the code field, or on the focused button,
    // presses "Calcular", as Return presses a focused button on Windows.
    if ((watched == Edit1 || watched == Button1) && event->type() == QEvent::KeyPress &&
        IsPlainReturn(*static_cast<QKeyEvent*>(event))) {
        Button1->click();
        return true;
    }
    if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease) {
        // The press has placed the caret (the release does not move it).
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            PlaceCodeCaret(mouse->position());
        }
    }
    if (watched == Edit4 && event->type() == QEvent::FocusOut) {
        // By now the application's focus widget is the one receiving focus.
        const QWidget* next = QApplication::focusWidget();
        if (IsMoveBetweenControls(static_cast<QFocusEvent*>(event)->reason()) && next != nullptr &&
            next != Edit4 && next->window() == this) {
            Run([this] { Edit4Exit(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::SelectUnit(Exponent exponent) {
    for (int index = 0; index < ComboBox4->count(); ++index) {
        if (UnitExponent(ComboBox4->itemText(index).toStdString()) == exponent) {
            ComboBox4->setCurrentIndex(index);
            return;
        }
    }
}

// The mask drops unfilled positions from text(); the display text keeps all
// three, with '_' where nothing was typed.
QString Form1::CodeFieldText() const {
    return Edit1->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

void Form1::WriteValueField(const QString& text, std::optional<Value> value) {
    // Rewriting what the field already shows (Calcular pressed again on the
    // same code) would only send the caret to the end and back, and each move
    // costs an input method query, an accessibility event and a repaint.
    if (!ShowsFromItsStart(*Edit4, text)) {
        Edit4->setText(text);
        // A text set from code leaves the caret at its end, which would show
        // the tail of a long value and hide its magnitude.
        Edit4->setCursorPosition(0);
    }
    writtenValue_ = value ? std::optional(WrittenValue{text, *value}) : std::nullopt;
}

// A click past the first unfilled position of the code field puts the caret
// there, so the digits typed next fill the field from its first gap instead
// of going nowhere; a click on a filled position keeps the caret where the
// click put it.
void Form1::PlaceCodeCaret(const QPointF& click) {
    if (Edit1->hasSelectedText()) {
        return; // a drag or a double click selected
    }
    const QString shown = Edit1->displayText();
    const qsizetype firstUnfilled =
        std::find_if_not(shown.begin(), shown.end(), IsFilledCodePosition) - shown.begin();
    if (firstUnfilled == shown.size()) {
        return;
    }
    // The caret stands at the boundary nearest the click: the position
    // clicked is the one after it, or before it for a click left of it.
    const int caret = Edit1->cursorPosition();
    const QRect caretRect = Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qsizetype clicked = click.x() < caretRect.center().x() ? caret - 1 : caret;
    if (clicked < 0 || (clicked < shown.size() && IsFilledCodePosition(shown[clicked]))) {
        return;
    }
    Edit1->setCursorPosition(static_cast<int>(firstUnfilled));
}

void Form1::FormShow() {
    ComboBox4->setCurrentIndex(1);
    CurrentExponent = -3;
}

void Form1::ComboBox4Change() {
    const Exponent newExponent = UnitExponent(ComboBox4->currentText().toStdString());
    // The text the program wrote is rounded to 12 decimals: reading it back
    // would turn 4.7 pF, shown in F, into 5 pF. While the field still holds
    // that write untouched, the exact value behind it is rescaled instead.
    const Value value = writtenValue_ && writtenValue_->text == Edit4->text()
                            ? writtenValue_->value
                            : ParseValue(Edit4->text().toStdString(), decimalSeparator_);
    const Value rescaled = Rescale(value, CurrentExponent, newExponent);
    WriteValueField(FromUtf8(FormatValue(rescaled, decimalSeparator_)), rescaled);
    CurrentExponent = newExponent;
}

void Form1::Edit4Exit() {
    if (IsEmptyWhenTrimmed(Edit4->text())) {
        WriteValueField(QStringLiteral("0"), std::nullopt);
    }
    if (!TryParseValue(Edit4->text().toStdString(), decimalSeparator_)) {
        WriteValueField(QStringLiteral("0"), std::nullopt);
    }
}

void Form1::Button1Click() {
    Value picofarads = 0;
    try {
        picofarads = DecodeCapacitorCode(CodeFieldText().toStdString());
    } catch (const ConversionError&) {
        // The message names no icon; the stop icon is the default report's.
        QMessageBox box(QMessageBox::NoIcon, Title(), FromUtf8(kCodeErrorMessage), QMessageBox::Ok,
                        this);
        box.exec();
        return;
    }
    const Value value = Rescale(picofarads, kPicofaradExponent, CurrentExponent);
    WriteValueField(FromUtf8(FormatValue(value, decimalSeparator_)), value);
}

void Form1::Timer1Timer() {
    Image3->setVisible(Image3->isHidden());
    Image4->setVisible(Image4->isHidden());
}

void Form1::Timer2Timer() {
    Image1->setVisible(Image3->isHidden());
    Image6->setVisible(Image4->isHidden());
}

} // namespace codecalc
