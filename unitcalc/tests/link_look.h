// The site link as the converter's window tests see it: its looks, and a
// recorder for what it asks the desktop to open.
#pragma once

#include "form1.h"
#include "site_opener.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <utility>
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

// Records what a window asks the desktop to open instead of starting a
// browser, for as long as it lives; at its end the window has its previous
// opener back, so no opener is left pointing at a recorder that is gone. The
// window must outlive it.
class UrlRecorder {
public:
    explicit UrlRecorder(unitcalc::Form1& form)
        : form_(form)
        , previous_(form.SetSiteOpener(
              [this](QWidget& /*owner*/, const QUrl& url) { urls_.push_back(url); })) {}
    ~UrlRecorder() { form_.SetSiteOpener(std::move(previous_)); }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    [[nodiscard]] const std::vector<QUrl>& urls() const { return urls_; }

private:
    unitcalc::Form1& form_;
    std::vector<QUrl> urls_;
    unitcalc::SiteOpener previous_;
};

} // namespace unitcalc::test
