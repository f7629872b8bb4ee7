#include "own_frame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#ifndef Q_OS_WIN
#include <cstring>
#include <wayland-client.h>
#endif

namespace captools {

namespace {

constexpr int kMargin = 4;
constexpr int kIconSize = 22;
constexpr int kButtonSize = 22;
constexpr int kCaptionPixels = 14;
// What the frame adds around its client: the border, and the title bar
// inside the top border.
const QSize kAdded(2 * OwnFrame::kBorder, 2 * OwnFrame::kBorder + TitleBar::kHeight);

#ifndef Q_OS_WIN
// Asks the compositor, on a connection of its own, whether it offers
// server-side title bars (the xdg-decoration protocol), which Qt takes
// whenever they are offered. A compositor that cannot be asked is taken to
// offer them, which leaves the title bar to Qt.
bool CompositorDrawsTitleBars() {
    wl_display* const display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return true;
    }
    bool offered = false;
    static const wl_registry_listener listener = {
        .global =
            [](void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/) {
                if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
                    *static_cast<bool*>(data) = true;
                }
            },
        .global_remove = [](void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {},
    };
    wl_registry* const registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return !answered || offered;
}
#endif

// The title bar reads as a bar of buttons under its window's caption (Qt
// gives AT-SPI its title bar role as "text"); the frame, a plain widget to
// Qt, as a window.
class AccessibleTitleBar : public QAccessibleWidget {
public:
    explicit AccessibleTitleBar(TitleBar* bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return widget()->window()->windowTitle();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleFor(const QString& /*className*/, QObject* object) {
    if (auto* bar = qobject_cast<TitleBar*>(object)) {
        return new AccessibleTitleBar(bar);
    }
    if (auto* frame = qobject_cast<OwnFrame*>(object)) {
        return new QAccessibleWidget(frame, QAccessible::Window);
    }
    return nullptr;
}

QToolButton* MakeButton(QWidget* bar, QStyle::StandardPixmap picture, const QString& name) {
    auto* button = new QToolButton(bar);
    button->setIcon(bar->style()->standardIcon(picture, nullptr, bar));
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    // Not a Tab stop: the tab order stays that of the window's own controls.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

// A size grown by what the frame adds, within what Qt accepts.
QSize Grown(QSize size) {
    return (size + kAdded).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

bool NeedsOwnFrame() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
        return false;
    }
#ifdef Q_OS_WIN
    return false;
#else
    return !CompositorDrawsTitleBars();
#endif
}

std::unique_ptr<OwnFrame> ShowWindow(QWidget& window, const TitleBarNames& names) {
    if (!NeedsOwnFrame()) {
        window.show();
        return nullptr;
    }
    auto frame = std::make_unique<OwnFrame>(window, names);
    frame->show();
    return frame;
}

TitleBar::TitleBar(QWidget* frame, const TitleBarNames& names)
    : QWidget(frame)
    , minimize_(MakeButton(this, QStyle::SP_TitleBarMinButton, names.minimize))
    , close_(MakeButton(this, QStyle::SP_TitleBarCloseButton, names.close)) {
    setObjectName(QStringLiteral("TitleBar"));
    connect(minimize_, &QToolButton::clicked, frame, &QWidget::showMinimized);
    connect(close_, &QToolButton::clicked, frame, &QWidget::close);
}

void TitleBar::resizeEvent(QResizeEvent* /*event*/) {
    const int top = (kHeight - kButtonSize) / 2;
    close_->move(width() - kMargin - kButtonSize, top);
    minimize_->move(close_->x() - kMargin - kButtonSize, top);
}

bool TitleBar::event(QEvent* event) {
    // Activation dims the caption.
    if (event->type() == QEvent::ActivationChange) {
        update();
    }
    return QWidget::event(event);
}

void TitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window).darker(106));

    const QIcon icon = window()->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&painter, kMargin, (kHeight - kIconSize) / 2, kIconSize, kIconSize);
    }

    // Centred on the whole bar, clipped between the icon and the buttons.
    QFont font = painter.font();
    font.setPixelSize(kCaptionPixels);
    painter.setFont(font);
    painter.setPen(colours.color(isActiveWindow() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
    const int left = kMargin * 2 + kIconSize;
    painter.setClipRect(QRect(left, 0, minimize_->x() - kMargin - left, height()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, window()->windowTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // The compositor moves the window while the button is held.
    QWindow* const handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle != nullptr && handle->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

OwnFrame::OwnFrame(QWidget& window, const TitleBarNames& names)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , client_(&window)
    , titleBar_(new TitleBar(this, names)) {
    static const bool accessible = [] {
        QAccessible::installFactory(AccessibleFor);
        return true;
    }();
    static_cast<void>(accessible);
    setObjectName(QStringLiteral("OwnFrame"));
    setWindowTitle(window.windowTitle());
    setWindowIcon(window.windowIcon());
    setMouseTracking(true);

    QWidget* const focus = window.focusWidget();
    const QPoint place = window.pos();
    window.setParent(this, Qt::Widget);
    // Screen readers read the frame as the window; what was read of the
    // window as a top-level one is read again, as the frame's content.
    if (QAccessibleInterface* const read = QAccessible::queryAccessibleInterface(&window)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
    }
    // As a child it no longer paints its own background.
    window.setAutoFillBackground(true);
    window.move(kBorder, kBorder + TitleBar::kHeight);
    window.installEventFilter(this);
    setMinimumSize(Grown(window.minimumSize()));
    setMaximumSize(Grown(window.maximumSize()));
    resize(Grown(window.size()));
    move(place);
    if (focus != nullptr) {
        focus->setFocus();
    }
}

OwnFrame::~OwnFrame() {
    // The window is the caller's, so it outlives the frame.
    if (client_ != nullptr) {
        client_->removeEventFilter(this);
        client_->setParent(nullptr);
    }
}

bool OwnFrame::Resizable() const {
    return minimumSize() != maximumSize();
}

Qt::Edges OwnFrame::EdgesAt(QPoint point) const {
    Qt::Edges edges;
    if (!Resizable()) {
        return edges;
    }
    // Corners take a longer reach, as a title bar's corners do.
    const int corner = kBorder + TitleBar::kHeight / 2;
    const bool nearLeft = point.x() < kBorder;
    const bool nearRight = point.x() >= width() - kBorder;
    const bool nearTop = point.y() < kBorder;
    const bool nearBottom = point.y() >= height() - kBorder;
    if (nearLeft || (point.x() < corner && (nearTop || nearBottom))) {
        edges |= Qt::LeftEdge;
    }
    if (nearRight || (point.x() >= width() - corner && (nearTop || nearBottom))) {
        edges |= Qt::RightEdge;
    }
    if (nearTop || (point.y() < corner && (nearLeft || nearRight))) {
        edges |= Qt::TopEdge;
    }
    if (nearBottom || (point.y() >= height() - corner && (nearLeft || nearRight))) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

bool OwnFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != client_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        setWindowTitle(client_->windowTitle());
        titleBar_->update();
        break;
    case QEvent::WindowIconChange:
        setWindowIcon(client_->windowIcon());
        titleBar_->update();
        break;
    case QEvent::Hide:
        // The window closed or hid itself: so does its frame.
        if (!event->spontaneous() && !closing_ && isVisible()) {
            closing_ = true;
            close();
        }
        break;
    default:
        break;
    }
    return false;
}

void OwnFrame::changeEvent(QEvent* event) {
    // A window of fixed size cannot be maximized; a compositor's shortcut
    // may still ask, and that is undone.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && !Resizable()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
    QWidget::changeEvent(event);
}

void OwnFrame::closeEvent(QCloseEvent* event) {
    // The window decides, as its own frame would have let it.
    if (!closing_ && client_ != nullptr) {
        closing_ = true;
        const bool closed = client_->close();
        closing_ = false;
        if (!closed) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void OwnFrame::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void OwnFrame::mousePressEvent(QMouseEvent* event) {
    // The compositor resizes the window while the button is held.
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges != Qt::Edges() && windowHandle() != nullptr &&
        windowHandle()->startSystemResize(edges)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OwnFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void OwnFrame::resizeEvent(QResizeEvent* /*event*/) {
    titleBar_->setGeometry(kBorder, kBorder, width() - 2 * kBorder, TitleBar::kHeight);
    if (client_ != nullptr) {
        client_->resize(size() - kAdded);
    }
}

} // namespace captools
