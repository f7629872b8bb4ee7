#include "form1.h"

#include "accessible.h"
#include "conversion.h"
#include "site_settings.h"
#include "unitcalc_controls.h"

#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unitcalc {

namespace {

QRect ToPixels(const Twips& box) {
    const auto pixels = [](int twips) {
        return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
    };
    return {pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height)};
}

// The control table, with the site name of this build.
const std::vector<Control>& Table() {
    static const std::vector<Control> table = Controls(kSiteName);
    return table;
}

const Control& TableEntry(ControlKind kind) {
    const std::vector<Control>& table = Table();
    return *std::find_if(table.begin(), table.end(),
                         [kind](const Control& control) { return control.kind == kind; });
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The cursor's picture at 1x, and at 2x with "@2x" before the extension.
constexpr char kCursorPicture[] = ":/unitcalc/pointing-hand%1.png";
// The fingertip, in the 1x picture's pixels.
constexpr int kCursorHotX = 12;
constexpr int kCursorHotY = 1;
// The sizes a title bar or task bar asks for, up to scale 2. Qt decodes every
// added size at start-up; menus and launchers take the larger ones from the
// installed icon theme instead.
constexpr std::array<int, 5> kIconSizes = {16, 24, 32, 48, 64};

const QColor kHighlightedColour(255, 0, 0);
const QColor kNormalColour(0, 0, 255);

// Resume-next: a statement that fails is skipped and the handler goes on.
template <typename Statement> void ResumeNext(Statement&& statement) noexcept {
    try {
        statement();
    } catch (...) {
    }
}

// The core reads single-byte text. Latin-1 keeps a Latin-1 separator intact;
// anything beyond it becomes '?', which no number contains.
std::string ToCoreText(const QString& text) {
    return text.toLatin1().toStdString();
}

QString FromCoreText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// An output box is rewritten only when its text changes: every write reaches
// assistive technology as a text change, even one of "0.0" with "0.0".
void SetOutputText(QLineEdit& box, const QString& text) {
    if (box.text() == text) {
        return;
    }
    box.setText(text);
    // Show the leading digits when a result is wider than its box.
    box.setCursorPosition(0);
}

// The character codes a key press types, derived as the desktop the
// converter was designed for derives them: Ctrl with a letter is its control
// code whatever text the platform attaches, Backspace is 8, Return 13 and
// Esc 27. Delete, Tab, arrows, Home, End and other keys without printable
// text are not characters, so they give nothing and keep their usual work.
std::vector<int> TypedCharacterCodes(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl+Alt is AltGr on some desktops, which types ordinary characters.
    const bool control =
        modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return {key - Qt::Key_A + 1};
    }
    switch (key) {
    case Qt::Key_Backspace:
        return {control ? 127 : 8};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {control ? 10 : 13};
    case Qt::Key_Escape:
        return {27};
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    std::vector<int> codes;
    for (const QChar c : event.text()) {
        const int code = c.unicode();
        if (code < 32 || code == 127) {
            return {};
        }
        codes.push_back(code);
    }
    return codes;
}

// The designed face, or the first of its stand-ins installed; without them
// the system's default sans serif would serve, which may be wider.
QFont DefaultFont() {
    QFont font;
    QStringList families;
    for (const std::string_view family : kFontFamilies) {
        families << QString::fromLatin1(family.data(), static_cast<qsizetype>(family.size()));
    }
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kFontPoints);
    return font;
}

// Any screen above 100 % takes the 2x picture (read with a device pixel
// ratio of 2). Windows takes the hot spot in the window's units and scales
// picture and hot spot to the screen; X takes both as they are, so there the
// hot spot is given in the picture's own pixels.
QCursor PointingHandCursor() {
    const bool sharp = qGuiApp->devicePixelRatio() > 1.0;
    const QPixmap picture(
        QString::fromLatin1(kCursorPicture).arg(sharp ? QStringLiteral("@2x") : QString()));
    if (picture.isNull()) {
        return QCursor(Qt::PointingHandCursor);
    }
    const int scale = QGuiApplication::platformName() == QLatin1String("xcb")
                          ? qRound(picture.devicePixelRatio())
                          : 1;
    return QCursor(picture, kCursorHotX * scale, kCursorHotY * scale);
}

QIcon WindowIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/unitcalc/icons/unitcalc-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

} // namespace

char DecimalSeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.front().unicode() <= 0xFF) {
        return static_cast<char>(point.front().unicode());
    }
    return '.';
}

char SystemDecimalSeparator() {
    return DecimalSeparatorOf(QLocale::system());
}

Form1::Form1(char decimalSeparator, QWidget* parent)
    // Minimize but no maximize; the fixed size set below makes the border
    // fixed on every desktop.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , decimalSeparator_(decimalSeparator) {
    InstallAccessibleInterfaces();
    setWindowIcon(WindowIcon());
    setFont(DefaultFont());
    setAttribute(Qt::WA_QuitOnClose);
    setMouseTracking(true);

    BuildControls();
    FormLoad();

    Text1_[0]->setFocus();
    // The client area centred on the screen's free area (the frame is not
    // known before the window maps); a Wayland compositor may place the
    // window elsewhere, which is its right.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QRect(screen->availableGeometry().center() - rect().center(), size()));
    }
}

// Every control of the table, in its order: parents come first, and a row's
// input before its label, which names it.
void Form1::BuildControls() {
    QFont bold = font();
    bold.setBold(true);
    std::map<std::string, QWidget*, std::less<>> byName;
    QWidget* previousInput = nullptr;
    for (const Control& control : Table()) {
        QWidget* const parent = control.parent.empty() ? nullptr : byName.at(control.parent);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Window:
            widget = this;
            setWindowTitle(FromUtf8(control.text));
            setFixedSize(ToPixels(control.box).size());
            break;
        case ControlKind::Frame: {
            auto* frame = new QGroupBox(FromUtf8(control.text), parent);
            frame->setMouseTracking(true);
            frame->installEventFilter(this);
            (control.name == "Frame1" ? Frame1_ : Frame2_) = frame;
            widget = frame;
            break;
        }
        case ControlKind::Input: {
            auto* input = new QLineEdit(parent);
            input->setAlignment(Qt::AlignCenter);
            input->installEventFilter(this);
            connect(input, &QLineEdit::textChanged, this,
                    [this, rowIndex = static_cast<int>(control.row)] { Text1Change(rowIndex); });
            if (previousInput != nullptr) {
                setTabOrder(previousInput, input);
            }
            previousInput = input;
            Text1_.at(control.row) = input;
            widget = input;
            break;
        }
        case ControlKind::Label: {
            auto* caption = new QLabel(FromUtf8(control.text), parent);
            caption->setTextFormat(Qt::PlainText);
            caption->setAlignment(Qt::AlignCenter);
            // Screen readers name the input box by it, and it by the box.
            caption->setBuddy(Text1_.at(control.row));
            widget = caption;
            break;
        }
        case ControlKind::Output: {
            auto* output = new QLineEdit(parent);
            output->setAlignment(Qt::AlignCenter);
            output->setReadOnly(true);
            output->setEnabled(false);
            // Disabled, it never takes focus; without this, screen readers
            // would still be told it could.
            output->setFocusPolicy(Qt::NoFocus);
            Text2_.at(control.row) = output;
            widget = output;
            break;
        }
        case ControlKind::Link:
            // FormLoad gives it its texts.
            lblURL_ = new SiteLinkLabel(parent);
            lblURL_->setTextFormat(Qt::PlainText);
            lblURL_->setAlignment(Qt::AlignCenter);
            lblURL_->setCursor(PointingHandCursor());
            lblURL_->setMouseTracking(true);
            lblURL_->installEventFilter(this);
            connect(lblURL_, &SiteLinkLabel::activated, this, &Form1::lblURLClick);
            widget = lblURL_;
            break;
        }
        widget->setObjectName(FromUtf8(control.name));
        if (widget != this) {
            widget->setGeometry(ToPixels(control.box));
        }
        if (control.bold) {
            widget->setFont(bold);
        }
        if (!control.accessibleName.empty()) {
            widget->setAccessibleName(FromUtf8(control.accessibleName));
        }
        if (!control.accessibleDescription.empty()) {
            widget->setAccessibleDescription(FromUtf8(control.accessibleDescription));
        }
        if (control.kind == ControlKind::Input || control.kind == ControlKind::Label ||
            control.kind == ControlKind::Output) {
            // Moves over the row controls must not reach Frame1, which would
            // reset the link's look; a disabled box would pass them on.
            widget->setAttribute(Qt::WA_NoMousePropagation);
        }
        byName.emplace(control.name, widget);
    }

    // Only the first input box has an explicit white background. Its text is
    // made black with it, or a dark desktop theme would write white on white.
    QPalette white = Text1_[0]->palette();
    white.setColor(QPalette::Base, QColor(255, 255, 255));
    white.setColor(QPalette::Text, QColor(0, 0, 0));
    Text1_[0]->setPalette(white);
}

void Form1::FormLoad() {
    SetUpSiteLink();
    for (QLineEdit* output : Text2_) {
        output->setText(FromCoreText(kEmptyRowText));
    }
}

void Form1::FormUnload() {
    // The program ends at once, whatever else is still open.
    QCoreApplication::exit(0);
}

void Form1::FormMouseMove() {
    ApplyLinkLook(LinkLook::Normal);
}

void Form1::Frame1MouseMove() {
    ApplyLinkLook(LinkLook::Normal);
}

void Form1::Frame2MouseMove() {
    ApplyLinkLook(LinkLook::Normal);
}

void Form1::Text1Change(int /*index*/) {
    for (std::size_t row = 0; row < Text1_.size(); ++row) {
        ResumeNext([&] {
            const std::optional<std::string> result = ConvertRow(
                static_cast<int>(row), ToCoreText(Text1_[row]->text()), decimalSeparator_);
            if (result) {
                SetOutputText(*Text2_[row], FromCoreText(*result));
            }
        });
    }
    for (std::size_t row = 0; row < Text1_.size(); ++row) {
        ResumeNext([&] {
            if (Text1_[row]->text().isEmpty()) {
                SetOutputText(*Text2_[row], FromCoreText(kEmptyRowText));
            }
        });
    }
}

bool Form1::Text1KeyPress(int /*index*/, int keyCode) const {
    return IsAcceptedKey(keyCode, decimalSeparator_);
}

void Form1::lblURLMouseMove() {
    ApplyLinkLook(LinkLook::Highlighted);
}

void Form1::lblURLClick() {
    OpenSiteLink();
}

void Form1::SetUpSiteLink() {
    const Control& link = TableEntry(ControlKind::Link);
    lblURL_->setText(FromUtf8(link.text));
    lblURL_->setToolTip(FromUtf8(link.toolTip));
}

SiteOpener Form1::SetSiteOpener(SiteOpener opener) {
    if (!opener) {
        opener = OpenWithDesktop;
    }
    return std::exchange(siteOpener_, std::move(opener));
}

void Form1::OpenSiteLink() {
    // A failure shows nothing, as there is nothing the user could do about
    // it here.
    siteOpener_(*this, QUrl(QString::fromUtf8(kSiteAddress)));
}

void Form1::ApplyLinkLook(LinkLook look) {
    const bool highlighted = look == LinkLook::Highlighted;
    QPalette palette = lblURL_->palette();
    palette.setColor(QPalette::WindowText, highlighted ? kHighlightedColour : kNormalColour);
    lblURL_->setPalette(palette);
    QFont font = lblURL_->font();
    font.setUnderline(highlighted);
    font.setBold(highlighted);
    lblURL_->setFont(font);
}

int Form1::InputIndexOf(const QObject* object) const {
    for (std::size_t row = 0; row < Text1_.size(); ++row) {
        if (Text1_[row] == object) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (const int index = InputIndexOf(watched); index >= 0) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Refused characters are eaten here, so they never reach the box.
            const std::vector<int> codes = TypedCharacterCodes(*key);
            QString entered;
            for (const int code : codes) {
                if (!Text1KeyPress(index, code)) {
                    return true;
                }
                entered += QChar(EnteredCharacter(code, decimalSeparator_));
            }
            if (!codes.empty() && entered != key->text()) {
                // A period where the separator is another character: the box
                // gets the separator's key instead, as if it had been typed.
                QKeyEvent separator(QEvent::KeyPress, entered.front().toUpper().unicode(),
                                    key->modifiers(), entered, key->isAutoRepeat(),
                                    static_cast<quint16>(key->count()));
                QCoreApplication::sendEvent(watched, &separator);
                return true;
            }
        } else if (event->type() == QEvent::InputMethod) {
            // Text composed by an input method is typed too: keep only the
            // characters the filter accepts, as they enter.
            auto* input = static_cast<QInputMethodEvent*>(event);
            QString kept;
            for (const QChar c : input->commitString()) {
                if (Text1KeyPress(index, c.unicode())) {
                    kept += QChar(EnteredCharacter(c.unicode(), decimalSeparator_));
                }
            }
            if (kept != input->commitString()) {
                input->setCommitString(kept, input->replacementStart(), input->replacementLength());
            }
        }
        return false;
    }

    if (watched == lblURL_) {
        switch (event->type()) {
        case QEvent::MouseMove:
            lblURLMouseMove();
            // Accepted here: an ignored move would go on to Frame2 and undo
            // the highlight at once.
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                linkPressed_ = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const bool click =
                    linkPressed_ && lblURL_->rect().contains(mouse->position().toPoint());
                linkPressed_ = false;
                if (click) {
                    lblURL_->activate();
                }
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    if (event->type() == QEvent::MouseMove) {
        if (watched == Frame1_) {
            Frame1MouseMove();
        } else if (watched == Frame2_) {
            Frame2MouseMove();
        }
    }
    return false;
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove();
    event->accept();
}

void Form1::changeEvent(QEvent* event) {
    // The window cannot be maximized: its size is fixed and its title bar has
    // no maximize button. A desktop's shortcut may still ask for it, so a
    // maximize is undone. (Inside its own frame, the frame does this.)
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
    QWidget::changeEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    FormUnload();
}

} // namespace unitcalc
