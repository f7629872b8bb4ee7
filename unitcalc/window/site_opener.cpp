/*
 * Passes an address to the platform's way of opening it. On Windows the call goes through one
 * file-wide function pointer, which ReplaceShellExecute swaps without a lock; elsewhere Qt opens
 * the address.
 */
#include "site_opener.h"

#include <QUrl>
#include <QWidget>

#ifdef Q_OS_WIN
#include "site_opener_windows.h"

#include <string>
#include <utility>
#else
#include <QDesktopServices>
#endif

namespace unitcalc {

#ifdef Q_OS_WIN
namespace {

ShellExecuteFunction shellExecute = &ShellExecuteW;

} // namespace

ShellExecuteFunction ReplaceShellExecute(ShellExecuteFunction replacement) {
    return std::exchange(shellExecute, replacement != nullptr ? replacement : &ShellExecuteW);
}
#endif

void OpenWithDesktop(QWidget& owner, const QUrl& address) {
#ifdef Q_OS_WIN
    // A named local, so the pointer from c_str() stays valid for the whole call.
    const std::wstring target = address.toString(QUrl::FullyEncoded).toStdWString();
    const auto window = reinterpret_cast<HWND>(owner.window()->winId());
    static_cast<void>(
        shellExecute(window, L"open", target.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED));
#else
    static_cast<void>(owner);
    static_cast<void>(QDesktopServices::openUrl(address));
#endif
}

} // namespace unitcalc
