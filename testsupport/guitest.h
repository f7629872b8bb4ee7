// Shared by the window tests of both programs: a main() that puts Qt on the
// offscreen platform (unless the caller chose one) and pins the C locale; a
// watcher that answers every dialog as it shows, so that no test hangs on one
// and a dialog nobody asked for fails the test; and the rows of _data()
// tables. Nothing here depends on the platform: under wine the same tests
// run on real windows.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// What a dialog showed, with the watcher's note of that moment.
struct SeenDialog {
    QString kind; // the class name, "QMessageBox" for a message box
    QString title;
    QString text; // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString note;
};

// Records every dialog, and any other modal window, as it shows, and answers
// it the moment its modal loop starts (a zero-time shot runs inside that
// loop): a message box with its default button, another dialog by rejecting
// it, any other window by closing it. A test takes the dialogs it caused;
// one left over is one nobody asked for.
class ModalWatcher : public QObject {
public:
    // note, if given, is asked what to record beside each dialog, such as a
    // field's text at that moment.
    explicit ModalWatcher(std::function<QString()> note = {})
        : note_(std::move(note)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ModalWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    [[nodiscard]] const std::vector<SeenDialog>& seen() const { return seen_; }

    // The dialogs seen since the last take, which the caller expected.
    [[nodiscard]] std::vector<SeenDialog> take() { return std::exchange(seen_, {}); }

    // What a test's cleanup() fails it with: the dialogs nobody took.
    [[nodiscard]] QString unasked() const {
        QStringList shown;
        for (const SeenDialog& dialog : seen_) {
            shown << QStringLiteral("%1 \"%2\" \"%3\"").arg(dialog.kind, dialog.title, dialog.text);
        }
        return shown.isEmpty() ? QString()
                               : QStringLiteral("a dialog nobody asked for: ") +
                                     shown.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window != nullptr && window->isWindow() &&
                (qobject_cast<QDialog*>(window) != nullptr || window->isModal())) {
                Answer(window);
            }
        }
        return false;
    }

private:
    void Answer(QWidget* window) {
        SeenDialog seen;
        seen.kind = QString::fromLatin1(window->metaObject()->className());
        seen.title = window->windowTitle();
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box != nullptr) {
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
        }
        if (note_) {
            seen.note = note_();
        }
        seen_.push_back(seen);
        QTimer::singleShot(0, window, [window, box] {
            if (box != nullptr) {
                if (QPushButton* button = box->defaultButton()) {
                    button->click();
                } else {
                    box->close();
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
                dialog->reject();
            } else {
                window->close();
            }
        });
    }

    std::function<QString()> note_;
    std::vector<SeenDialog> seen_;
};

// For a window test's cleanup(): a dialog the test did not take fails it.
inline void VerifyNoDialogLeft(const ModalWatcher& watcher) {
    const QString unasked = watcher.unasked();
    QVERIFY2(unasked.isEmpty(), qPrintable(unasked));
}

// One row of a _data() table: its name, then a value for each column, in
// the columns' order and of their exact types.
template <typename... Values> void AddRow(const char* name, const Values&... values) {
    (QTest::newRow(name) << ... << values);
}

// Qt on the offscreen platform, unless the caller chose one.
inline void UseOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// A test program's own first argument (argc is at least 2), taken out of
// argv so that Qt Test reads only its own options.
inline QString TakeFirstArgument(int& argc, char**& argv) {
    const QString first = QString::fromUtf8(argv[1]);
    argv[1] = argv[0];
    --argc;
    ++argv;
    return first;
}

inline void PrepareGuiTestEnvironment() {
    UseOffscreenUnlessChosen();
    // The system locale decides the decimal separator; pin it so results do
    // not depend on the machine. Tests that need another separator pass it in.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
}

} // namespace testsupport

// Like QTEST_MAIN, with the environment above prepared before QApplication exists.
#define CAPTOOLS_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char** argv) {                                                              \
        testsupport::PrepareGuiTestEnvironment();                                                  \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
