// Architecture: Form1 is the converter's one window. It builds its controls
// from the control table of unitcalc_controls.h (names, places in twips, 15 to the
// pixel at 96 dpi, which Qt scales on other screens; texts and accessible
// names), one row of them per conversion of the core's row table, and keeps
// no state but their texts and the link label's look. Its handlers
// are named after control and event, run on the UI thread one at a time, and
// only move texts between the controls and the pure rules of conversion.h.
// Key presses, mouse moves and clicks reach the handlers through an event
// filter on the input boxes, the frames and the link label, because Qt
// delivers those as events rather than signals.
#pragma once

#include "conversion.h"
#include "site_opener.h"

#include <QWidget>
#include <array>
#include <cstddef>

class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QLocale;
class QMouseEvent;

namespace unitcalc {

class SiteLinkLabel;

// A locale's decimal separator when it is one Latin-1 character, else '.'.
[[nodiscard]] char DecimalSeparatorOf(const QLocale& locale);
// The separator of the user's regional settings (QLocale::system()).
[[nodiscard]] char SystemDecimalSeparator();

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(char decimalSeparator = SystemDecimalSeparator(), QWidget* parent = nullptr);

    // Replaces how the site link asks the desktop to open the address (an
    // empty opener puts back OpenWithDesktop) and returns the one replaced.
    SiteOpener SetSiteOpener(SiteOpener opener);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr std::size_t kRowCount = kRows.size();
    enum class LinkLook { Highlighted, Normal };

    void FormLoad();
    void FormUnload();
    void FormMouseMove();
    void Frame1MouseMove();
    void Frame2MouseMove();
    void Text1Change(int index);
    [[nodiscard]] bool Text1KeyPress(int index, int keyCode) const;
    void lblURLMouseMove();
    void lblURLClick();

    void BuildControls();
    void SetUpSiteLink();
    void OpenSiteLink();
    void ApplyLinkLook(LinkLook look);
    [[nodiscard]] int InputIndexOf(const QObject* object) const;

    char decimalSeparator_;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    std::array<QLineEdit*, kRowCount> Text1_{};
    std::array<QLineEdit*, kRowCount> Text2_{};
    SiteLinkLabel* lblURL_ = nullptr;
    bool linkPressed_ = false;
    SiteOpener siteOpener_ = OpenWithDesktop;
};

} // namespace unitcalc
