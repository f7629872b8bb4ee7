#include "accessible.h"

#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

namespace unitcalc {

namespace {

// Qt gives a plain top-level widget the client role, which AT-SPI shows as
// a "filler"; a window is a frame, named by its title.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}
};

// A link that assistive technology can follow; the press action does what a
// click does.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(SiteLinkLabel* link)
        : QAccessibleWidget(link, QAccessible::Link) {}

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            static_cast<SiteLinkLabel*>(widget())->activate();
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*actionName*/) const override {
        return {};
    }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* link = qobject_cast<SiteLinkLabel*>(object)) {
        return new AccessibleLink(link);
    }
    if (auto* window = qobject_cast<Form1*>(object); window != nullptr && window->isWindow()) {
        return new AccessibleWindow(window);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace unitcalc
