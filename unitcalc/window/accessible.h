// What assistive technology (AT-SPI, UI Automation) sees of the converter
// beyond Qt's own interfaces: the window as a frame named by its caption,
// and the site link as a link whose action opens the site. The row boxes
// keep Qt's own interfaces, named by the control table and labelled through
// the labels' buddies.
#pragma once

#include <QLabel>

namespace unitcalc {

// The site link: a label that a click and an assistive technology's press
// action activate alike. It takes no focus, so it is no Tab stop.
class SiteLinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void activate() { emit activated(); }

signals:
    void activated();
};

// Puts the interfaces above in place of Qt's own; once is enough, and more
// calls do nothing.
void InstallAccessibleInterfaces();

} // namespace unitcalc
