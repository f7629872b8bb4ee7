// How a click on the site link reaches the desktop: one function that the
// window calls through a replaceable seam, so that tests record the request
// instead of starting a browser. On Windows the shell call inside it can be
// replaced as well (site_opener_windows.h), so that tests see its arguments.
#pragma once

#include <functional>

class QUrl;
class QWidget;

namespace unitcalc {

// owner: the window that asks; on Windows it owns whatever the shell shows.
using SiteOpener = std::function<void(QWidget& owner, const QUrl& address)>;

// Hands the address to the desktop and returns at once, without looking at
// the answer. On Windows the shell's "open" verb, with the browser window
// shown maximized; elsewhere QDesktopServices, which takes no show state.
void OpenWithDesktop(QWidget& owner, const QUrl& address);

} // namespace unitcalc
