// Start-up: one window, the event loop, and the end when the window closes.
#include "form1.h"
#include "own_frame.h"
#include "qt_translations.h"
#include "unitcalc_controls.h"

#include <QApplication>
#include <QString>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The boxes' context menus speak the desktop's language; the window's
    // own texts stay English.
    captools::InstallQtTranslations(application);
    QApplication::setApplicationName(QStringLiteral("unitcalc"));
    // Ties the window to its installed desktop entry (icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.captools.unitcalc"));
    unitcalc::Form1 form;
    const auto frame =
        captools::ShowWindow(form, {.minimize = QString::fromUtf8(unitcalc::kMinimizeName),
                                    .close = QString::fromUtf8(unitcalc::kCloseName)});
    return QApplication::exec();
}
