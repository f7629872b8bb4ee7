// The site link as the converter's window tests see it: its looks, and a
// recorder for what it asks the desktop to open.
#pragma once

#include "site_opener.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <vector>

namespace unitcalc::test {

// Other: none of the three, which is always a fault.
enum class Look { Default, Highlighted, Normal, Other };

// Red, bold and underlined while the pointer is over it; plain blue once it
// has left; the theme's own text colour, plain, before the pointer came.
inline Look LookOf(const QLabel* link, const QColor& defaultColour) {
    const QColor colour = link->palette().color(QPalette::WindowText);
    const bool bold = link->font().bold();
    const bool underline = link->font().underline();
    if (colour == QColor(255, 0, 0) && bold && underline) {
        return Look::Highlighted;
    }
    if (colour == QColor(0, 0, 255) && !bold && !underline) {
        return Look::Normal;
    }
    if (colour == defaultColour && !bold && !underline) {
        return Look::Default;
    }
    return Look::Other;
}

// Records what the window asks the desktop to open instead of starting a
// browser; install it with form.SetSiteOpener(recorder.opener()).
struct UrlRecorder {
    std::vector<QUrl> urls;

    [[nodiscard]] unitcalc::SiteOpener opener() {
        return [this](QWidget& /*owner*/, const QUrl& url) {
            urls.push_back(url);
        };
    }
};

} // namespace unitcalc::test
