// Start-up: the application object, the one window, the event loop. The
// program ends when the window closes.
#include "codecalc_controls.h"
#include "form1.h"
#include "own_frame.h"
#include "qt_translations.h"

#include <QApplication>
#include <QString>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The fields' context menus and the message boxes' buttons speak the
    // desktop's language; the window's own texts stay Spanish.
    captools::InstallQtTranslations(app);
    // The title goes into captions explicitly; an application display name
    // would be appended to the window's caption by some platforms.
    QApplication::setApplicationName(QStringLiteral("codecalc"));
    QApplication::setApplicationVersion(QStringLiteral(CODECALC_VERSION));
    // Ties the window to its installed desktop entry (icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.captools.codecalc"));

    codecalc::Form1 form;
    const auto frame = captools::ShowWindow(
        form, {.minimize = QString::fromUtf8(codecalc::controls::kMinimizeName),
               .close = QString::fromUtf8(codecalc::controls::kCloseName)});
    return QApplication::exec();
}
