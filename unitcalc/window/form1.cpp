#include "form1.h"

#include "conversion.h"
#include "site_settings.h"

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
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unitcalc {

namespace {

constexpr int kTwipsPerPixel = 15;

// A rectangle in twips, as the layout was drawn.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

constexpr int ToPixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect ToPixels(const Twips& box) {
    return {ToPixels(box.left), ToPixels(box.top), ToPixels(box.width), ToPixels(box.height)};
}

constexpr int kClientWidth = 4440;
constexpr int kClientHeight = 3495;
constexpr Twips kFrame1 = {120, 100, 4215, 2655};
constexpr Twips kFrame2 = {120, 2760, 4215, 615};
constexpr Twips kSiteLink = {960, 240, 2175, 255}; // inside Frame2

// Columns of a row, inside Frame1; the top comes from kRowTops.
constexpr int kInputLeft = 240;
constexpr int kLabelLeft = 1680;
constexpr int kOutputLeft = 2640;
constexpr int kBoxWidth = 1335;
constexpr int kBoxHeight = 285;
constexpr int kLabelWidth = 855;
constexpr int kLabelHeight = 255;

// The top of each row, by row index. Rows are grouped by source unit, so
// row 5 stands fourth.
constexpr std::array<int, kRows.size()> kRowTops = {360, 720, 1080, 1800, 2160, 1440};

// The row indices top to bottom, which is also the tab order and the order
// in which screen readers meet them.
constexpr std::array<std::size_t, kRows.size()> RowsTopToBottom() {
    std::array<std::size_t, kRows.size()> indices{};
    for (std::size_t index = 0; index < indices.size(); ++index) {
        indices[index] = index;
    }
    std::sort(indices.begin(), indices.end(),
              [](std::size_t a, std::size_t b) { return kRowTops[a] < kRowTops[b]; });
    return indices;
}

// What a screen reader says of a unit of a row's label ("pF"): its name in
// words, since "pF" read aloud is only letters.
QString UnitInWords(std::string_view unit) {
    if (unit == "pF") {
        return QStringLiteral("picofarads");
    }
    if (unit == "nF") {
        return QStringLiteral("nanofarads");
    }
    if (unit == "uF") {
        return QStringLiteral("microfarads");
    }
    return QString::fromLatin1(unit.data(), static_cast<qsizetype>(unit.size()));
}

constexpr char kCaption[] = "Tovrimo  by Zeltor";
constexpr char kFrame1Caption[] = "Tovrimo ";
constexpr char kToolTipLead[] = "Click here to take me to ";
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

// "MS Sans Serif", the designed face, with the faces that stand in where it
// is missing: close metric matches, so the texts still fit their controls.
// Without them the system's default sans serif would serve, which may be
// wider. "MS Sans Serif" is a bitmap face on Windows, which does not scale
// with the screen, so its scalable twin of the same metrics comes first
// wherever it is installed.
QFont DefaultFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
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

char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.front().unicode() <= 0xFF) {
        return static_cast<char>(point.front().unicode());
    }
    return '.';
}

Form1::Form1(char decimalSeparator, QWidget* parent)
    // Minimize but no maximize; the fixed size set below makes the border
    // fixed on every desktop.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , decimalSeparator_(decimalSeparator)
    , Frame1_(new QGroupBox(QString::fromLatin1(kFrame1Caption), this))
    , Frame2_(new QGroupBox(this))
    , lblURL_(new QLabel(Frame2_)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(WindowIcon());
    setFont(DefaultFont());
    setFixedSize(ToPixels(kClientWidth), ToPixels(kClientHeight));
    setAttribute(Qt::WA_QuitOnClose);
    setMouseTracking(true);

    BuildRows();
    BuildLink();
    FormLoad();

    Text1_[0]->setFocus();
    // The client area centred on the screen's free area (the frame is not
    // known before the window maps); a Wayland compositor may place the
    // window elsewhere, which is its right.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QRect(screen->availableGeometry().center() - rect().center(), size()));
    }
}

// Frame1 and, in it, each row's input box, label and output box.
void Form1::BuildRows() {
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(ToPixels(kFrame1));
    Frame1_->setMouseTracking(true);
    Frame1_->installEventFilter(this);

    QFont labelFont = font();
    labelFont.setBold(true);
    QWidget* previous = nullptr;
    for (const std::size_t index : RowsTopToBottom()) {
        const Row& row = kRows[index];
        const int top = kRowTops[index];
        const QString number = QString::number(index);
        const QString label = FromCoreText(row.label);
        // The label is "<from unit> > <to unit>".
        const std::size_t arrow = row.label.find(" > ");
        QString from = UnitInWords(row.label.substr(0, arrow));
        from[0] = from[0].toUpper();
        const QString to = UnitInWords(row.label.substr(arrow + 3));

        auto* input = new QLineEdit(Frame1_);
        input->setObjectName(QStringLiteral("Text1_") + number);
        input->setGeometry(ToPixels({kInputLeft, top, kBoxWidth, kBoxHeight}));
        input->setAlignment(Qt::AlignCenter);
        input->setAccessibleName(label + QStringLiteral(" input"));
        input->setAccessibleDescription(from + QStringLiteral(" to convert to ") + to);
        input->installEventFilter(this);
        connect(input, &QLineEdit::textChanged, this,
                [this, rowIndex = static_cast<int>(index)] { Text1Change(rowIndex); });

        auto* caption = new QLabel(label, Frame1_);
        caption->setObjectName(QStringLiteral("Label1_") + number);
        caption->setGeometry(ToPixels({kLabelLeft, top, kLabelWidth, kLabelHeight}));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(labelFont);
        caption->setBuddy(input);

        auto* output = new QLineEdit(Frame1_);
        output->setObjectName(QStringLiteral("Text2_") + number);
        output->setGeometry(ToPixels({kOutputLeft, top, kBoxWidth, kBoxHeight}));
        output->setAlignment(Qt::AlignCenter);
        output->setReadOnly(true);
        output->setEnabled(false);
        output->setAccessibleName(label + QStringLiteral(" result"));
        output->setAccessibleDescription(from + QStringLiteral(" converted to ") + to);

        // Moves over the row controls must not reach Frame1, which would
        // reset the link's look; a disabled box would pass them on.
        for (QWidget* control : {static_cast<QWidget*>(input), static_cast<QWidget*>(caption),
                                 static_cast<QWidget*>(output)}) {
            control->setAttribute(Qt::WA_NoMousePropagation);
        }

        if (previous != nullptr) {
            setTabOrder(previous, input);
        }
        previous = input;
        Text1_[index] = input;
        Text2_[index] = output;
    }

    // Only the first input box has an explicit white background. Its text is
    // made black with it, or a dark desktop theme would write white on white.
    QPalette white = Text1_[0]->palette();
    white.setColor(QPalette::Base, QColor(255, 255, 255));
    white.setColor(QPalette::Text, QColor(0, 0, 0));
    Text1_[0]->setPalette(white);
}

// Frame2 and the site link in it; FormLoad gives the link its texts.
void Form1::BuildLink() {
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setGeometry(ToPixels(kFrame2));
    Frame2_->setMouseTracking(true);
    Frame2_->installEventFilter(this);

    lblURL_->setObjectName(QStringLiteral("lblURL"));
    lblURL_->setGeometry(ToPixels(kSiteLink));
    lblURL_->setTextFormat(Qt::PlainText);
    lblURL_->setAlignment(Qt::AlignCenter);
    lblURL_->setCursor(PointingHandCursor());
    lblURL_->setMouseTracking(true);
    lblURL_->installEventFilter(this);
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
                Text2_[row]->setText(FromCoreText(*result));
                // Show the leading digits when a result is wider than its box.
                Text2_[row]->setCursorPosition(0);
            }
        });
    }
    for (std::size_t row = 0; row < Text1_.size(); ++row) {
        ResumeNext([&] {
            if (Text1_[row]->text().isEmpty()) {
                Text2_[row]->setText(FromCoreText(kEmptyRowText));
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
    const QString siteName = QString::fromUtf8(kSiteName);
    lblURL_->setText(siteName);
    lblURL_->setToolTip(QString::fromLatin1(kToolTipLead) + siteName);
    lblURL_->setAccessibleName(QStringLiteral("Link to ") + siteName);
    lblURL_->setAccessibleDescription(
        QStringLiteral("Opens the sponsor's web site in the browser"));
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
            // Refused characters are eaten here, so they never reach the box.
            for (const int code : TypedCharacterCodes(*static_cast<QKeyEvent*>(event))) {
                if (!Text1KeyPress(index, code)) {
                    return true;
                }
            }
        } else if (event->type() == QEvent::InputMethod) {
            // Text composed by an input method is typed too: keep only the
            // characters the filter accepts.
            auto* input = static_cast<QInputMethodEvent*>(event);
            QString kept;
            for (const QChar c : input->commitString()) {
                if (Text1KeyPress(index, c.unicode())) {
                    kept += c;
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
                    lblURLClick();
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

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    FormUnload();
}

} // namespace unitcalc
