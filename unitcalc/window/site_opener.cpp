#include "site_opener.h"

#include <QUrl>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#include <string>
#else
#include <QDesktopServices>
#endif

namespace unitcalc {

void OpenWithDesktop(QWidget& owner, const QUrl& address) {
#ifdef Q_OS_WIN
    const std::wstring target = address.toString(QUrl::FullyEncoded).toStdWString();
    const auto window = reinterpret_cast<HWND>(owner.window()->winId());
    static_cast<void>(
        ShellExecuteW(window, L"open", target.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED));
#else
    static_cast<void>(owner);
    static_cast<void>(QDesktopServices::openUrl(address));
#endif
}

} // namespace unitcalc
