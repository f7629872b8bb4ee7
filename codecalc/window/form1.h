// The calculator window. Form1 owns every control (built from the table in
// codecalc_controls.h, named like a designer form so that tests find them by
// objectName) and the state of the program: CurrentExponent, the unit the
// value field is written in, and the exact value behind the text the program
// last wrote into that field (why: docs/DESIGN.md, "The exact value behind a
// written text").
// Each handler reads the widgets, calls the plain functions of capacitance.h
// and writes the widgets back; Run() catches whatever a handler throws and
// shows it with ShowDefaultErrorReport, because no exception may leave a Qt
// slot. The two banner timers only swap pictures.
#pragma once

#include "capacitance.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace codecalc {

// The application's title: the caption of every message box and the start of
// the window's caption.
inline constexpr char kApplicationTitle[] = "Faradix 1.0";

// The system's decimal separator when it is a single ASCII character (the
// core reads UTF-8 text byte by byte), otherwise '.'.
[[nodiscard]] char SystemDecimalSeparator();

// The text of the default error report: errorText, with a "." appended when
// its last character sorts after ".".
[[nodiscard]] QString DefaultErrorReportText(const QString& errorText);

// The rect, in a control's own units, that the control placed at geometry
// (in the window's units) draws its frame in on a screen of scale: the whole
// control, narrowed by a unit where the frame's pixels would reach past the
// control's own. A control owns the pixels between its edges, each rounded
// (the window clips it there), while a style draws a frame over its rounded
// position and rounded size, one pixel wider where both round up: at 125 % a
// control at 230 of width 219 owns pixels 288 to 560 and its frame's right
// edge would fall on 561, out of sight.
[[nodiscard]] QRect FrameRectWithin(const QRect& geometry, qreal scale);

// The report of an error that no handler caught: a modal box with the
// application title as caption, a stop icon and an OK button.
void ShowDefaultErrorReport(QWidget* parent, const QString& errorText);

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(char decimalSeparator = SystemDecimalSeparator(), QWidget* parent = nullptr);

    // Event handlers, named after their control and event.
    void FormShow();
    void ComboBox4Change();
    void Edit4Exit();
    void Button1Click();
    void Timer1Timer();
    void Timer2Timer();

    // The unit the value field is written in, for tests and tools.
    [[nodiscard]] Exponent currentExponent() const { return CurrentExponent; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildTimers();
    template <typename Widget> [[nodiscard]] Widget* Control(const char* name) const;
    void ConnectHandlers();
    // Runs a handler; reports what it throws. False when it threw.
    template <typename Handler> bool Run(Handler handler);
    void SelectUnit(Exponent exponent);
    [[nodiscard]] QString CodeFieldText() const;
    // Sets the value field's text, shown from its start; value is the exact
    // Value behind the text, if there is one to keep.
    void WriteValueField(const QString& text, std::optional<Value> value);
    void PlaceCodeCaret(const QPointF& click);

    // A text the program wrote into the value field and the Value it stands
    // for; dropped as soon as the user changes the field.
    struct WrittenValue {
        QString text;
        Value value;
    };

    const char decimalSeparator_;
    Exponent CurrentExponent = 0; // the unit of the list's first entry, until FormShow
    std::optional<WrittenValue> writtenValue_;
    bool shown_ = false;
    bool upperTickTakenEarly_ = false;

    QLabel* Label4 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image6 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};

} // namespace codecalc
