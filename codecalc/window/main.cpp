// Start-up: the application object, the one window, the event loop. The
// program ends when the window closes.
#include "form1.h"

#include <QApplication>
#include <QIcon>
#include <QString>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title goes into captions explicitly; an application display name
    // would be appended to the window's caption by some platforms.
    QApplication::setApplicationName(QStringLiteral("codecalc"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Ties the window to its installed desktop entry (icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.captools.codecalc"));

    // The sizes a title bar or task bar asks for, up to scale 2. Qt decodes
    // every added size at start-up; menus and launchers take the larger ones
    // from the installed icon theme instead.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/codecalc/icons/codecalc-%1.png").arg(size),
                     QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    codecalc::Form1 form;
    form.show();
    return QApplication::exec();
}
