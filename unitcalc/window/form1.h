// Architecture: Form1 is the converter's one window. It builds a row of
// controls for each conversion of the core's row table, placed by twip tables
// (15 twips to the pixel at 96 dpi; Qt scales other screens), and keeps no
// state but their texts and the link label's look. Its handlers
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
class QLabel;
class QLineEdit;
class QMouseEvent;

namespace unitcalc {

// The user's decimal separator when it is one Latin-1 character, else '.'.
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

    void BuildRows();
    void BuildLink();
    void SetUpSiteLink();
    void OpenSiteLink();
    void ApplyLinkLook(LinkLook look);
    [[nodiscard]] int InputIndexOf(const QObject* object) const;

    char decimalSeparator_;
    QGroupBox* Frame1_;
    QGroupBox* Frame2_;
    std::array<QLineEdit*, kRowCount> Text1_{};
    std::array<QLineEdit*, kRowCount> Text2_{};
    QLabel* lblURL_;
    bool linkPressed_ = false;
    SiteOpener siteOpener_ = OpenWithDesktop;
};

} // namespace unitcalc
