// A window frame of the programs' own, for Wayland desktops whose compositor
// leaves title bars to the programs (weston, GNOME). There Qt 6.4 draws its
// own title bar, with a maximize button whatever the window's flags say;
// both windows are specified without one. So there a window is shown inside
// OwnFrame: a frameless top-level window with a title bar of icon, caption,
// minimize and close, whose drag moves the window, and a thin border whose
// drag resizes it within the window's own size limits. Everywhere else (X11,
// Windows, a compositor that draws title bars) the desktop's frame is used
// and OwnFrame is never made.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QCloseEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QToolButton;

namespace captools {

// The title bar buttons' names, in the window's language.
struct TitleBarNames {
    QString minimize;
    QString close;
};

// True when a window must bring its own frame: on Wayland, unless the
// compositor offers to draw title bars itself or the user has turned Qt's
// title bars off (QT_WAYLAND_DISABLE_WINDOWDECORATION).
[[nodiscard]] bool NeedsOwnFrame();

class OwnFrame;

// Shows window, a top-level widget: by itself, or inside a new OwnFrame
// when NeedsOwnFrame(), which is then returned (the caller keeps it while
// the window is in use; it may outlive the window or die first).
[[nodiscard]] std::unique_ptr<OwnFrame> ShowWindow(QWidget& window, const TitleBarNames& names);

class TitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    // A bar across the top of frame, which it minimizes, closes and moves.
    TitleBar(QWidget* frame, const TitleBarNames& names);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QToolButton* minimize_;
    QToolButton* close_;
};

class OwnFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 3;

    // Takes window in as its client: its caption, icon, size limits, focus
    // and tab order stay the window's, and closing the frame closes it.
    OwnFrame(QWidget& window, const TitleBarNames& names);
    ~OwnFrame() override;
    OwnFrame(const OwnFrame&) = delete;
    OwnFrame& operator=(const OwnFrame&) = delete;

    [[nodiscard]] QWidget* client() const { return client_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] bool Resizable() const;
    [[nodiscard]] Qt::Edges EdgesAt(QPoint point) const;

    QPointer<QWidget> client_;
    TitleBar* titleBar_;
    bool closing_ = false;
};

} // namespace captools
