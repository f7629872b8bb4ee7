// Start-up: one window, the event loop, and the end when the window closes.
#include "form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("unitcalc"));
    unitcalc::Form1 form;
    form.show();
    return QApplication::exec();
}
