// Shared by the window tests of both programs: a main() that puts Qt on the
// offscreen platform (unless the caller chose one) and pins the C locale, and a
// watcher that answers modal message boxes so that a test never hangs on one.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <vector>

namespace testsupport {

struct SeenMessageBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Polls for a modal QMessageBox while it lives, records what it showed and
// presses its default button (or closes it). Any other modal widget is closed
// too and recorded with an empty title, so that an unexpected dialog fails a
// test's expectations instead of blocking it.
class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(QObject* parent = nullptr)
        : QObject(parent) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
        timer_.start();
    }

    [[nodiscard]] const std::vector<SeenMessageBox>& seen() const { return seen_; }
    void clear() { seen_.clear(); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            if (QAbstractButton* button = box->defaultButton()) {
                button->click();
            } else {
                box->close();
            }
            return;
        }
        seen_.push_back({});
        modal->close();
    }

    QTimer timer_;
    std::vector<SeenMessageBox> seen_;
};

inline void PrepareGuiTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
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
