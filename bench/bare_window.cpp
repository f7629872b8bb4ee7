// A window of the same kinds and counts of controls as one of the programs,
// in the same fonts, with no logic and blank pictures: what the toolkit
// costs to start and show such a window. The start-up benchmark compares each
// program with it.
//   bare_window codecalc|unitcalc
#include "capacitance.h"
#include "codecalc_controls.h"
#include "unitcalc_controls.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace {

template <typename Widget> Widget* Place(QWidget* parent, const QRect& geometry) {
    auto* widget = new Widget(parent);
    widget->setGeometry(geometry);
    return widget;
}

QLabel* Text(QWidget* parent, const QRect& geometry, const char* text) {
    auto* label = Place<QLabel>(parent, geometry);
    label->setText(QString::fromUtf8(text));
    return label;
}

// "MS Sans Serif" as the programs resolve it: its scalable twin first, then
// the metric-compatible stand-ins.
const QStringList kSansSerif = {"Microsoft Sans Serif", "MS Sans Serif", "Liberation Sans",
                                "Arial"};

QLabel* Picture(QWidget* parent, const QPoint& position, const QSize& size) {
    QPixmap blank(size);
    blank.fill(QColor(200, 200, 200));
    auto* picture = Place<QLabel>(parent, QRect(position, size));
    picture->setPixmap(blank);
    return picture;
}

// The calculator's own table of controls: seven text labels, two line
// edits, a five-entry list, a button and five pictures (two of them hidden,
// as the second of each banner pair is), in their places, fonts and texts.
void BuildCalculatorLike(QWidget& window) {
    using namespace codecalc::controls;
    window.setFont(PixelFont(kWindowFont));
    window.resize(kWindowSize);
    for (const Control& control : Table()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Text:
        case Kind::WrappedText: {
            auto* label = Place<QLabel>(&window, control.geometry);
            label->setText(control.text);
            label->setWordWrap(control.kind == Kind::WrappedText);
            widget = label;
            break;
        }
        case Kind::Field: {
            auto* field = Place<QLineEdit>(&window, control.geometry);
            if (!control.inputMask.isEmpty()) {
                field->setInputMask(control.inputMask);
            }
            field->setText(control.text);
            widget = field;
            break;
        }
        case Kind::List: {
            auto* list = Place<QComboBox>(&window, control.geometry);
            for (const std::string_view label : codecalc::kUnitLabels) {
                list->addItem(
                    QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
            }
            widget = list;
            break;
        }
        case Kind::Button:
            widget = Place<QPushButton>(&window, control.geometry);
            static_cast<QPushButton*>(widget)->setText(control.text);
            break;
        case Kind::Picture:
            widget = Picture(&window, control.geometry.topLeft(), control.geometry.size());
            break;
        }
        if (control.kind != Kind::Picture) {
            widget->setFont(PixelFont(control.font));
        }
        if (control.hidden) {
            widget->hide();
        }
    }
}

// The converter's controls from its control table: two group boxes, six
// rows of an input box, a label and a disabled result box, and one link
// label, in the table's places, faces and texts.
void BuildConverterLike(QWidget& window) {
    QFont font;
    QStringList families;
    for (const std::string_view family : unitcalc::kFontFamilies) {
        families << QString::fromLatin1(family.data(), static_cast<qsizetype>(family.size()));
    }
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(unitcalc::kFontPoints);
    window.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    const auto pixels = [](const unitcalc::Twips& box) {
        const auto pixel = [](int twips) {
            return (twips + unitcalc::kTwipsPerPixel / 2) / unitcalc::kTwipsPerPixel;
        };
        return QRect(pixel(box.left), pixel(box.top), pixel(box.width), pixel(box.height));
    };
    std::map<std::string, QWidget*, std::less<>> byName;
    for (const unitcalc::Control& control : unitcalc::Controls("www.example.org")) {
        QWidget* const parent = control.parent.empty() ? nullptr : byName.at(control.parent);
        const QString text = QString::fromStdString(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case unitcalc::ControlKind::Window:
            window.setFixedSize(pixels(control.box).size());
            widget = &window;
            break;
        case unitcalc::ControlKind::Frame:
            widget = Place<QGroupBox>(parent, pixels(control.box));
            static_cast<QGroupBox*>(widget)->setTitle(text);
            break;
        case unitcalc::ControlKind::Input:
            widget = Place<QLineEdit>(parent, pixels(control.box));
            break;
        case unitcalc::ControlKind::Output: {
            auto* result = Place<QLineEdit>(parent, pixels(control.box));
            result->setText(text);
            result->setReadOnly(true);
            result->setEnabled(false);
            widget = result;
            break;
        }
        case unitcalc::ControlKind::Label:
        case unitcalc::ControlKind::Link:
            widget = Text(parent, pixels(control.box), control.text.c_str());
            break;
        }
        if (control.bold) {
            widget->setFont(bold);
        }
        byName.emplace(control.name, widget);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool calculator = argc > 1 && std::strcmp(argv[1], "codecalc") == 0;
    const bool converter = argc > 1 && std::strcmp(argv[1], "unitcalc") == 0;
    if (!calculator && !converter) {
        std::fprintf(stderr, "usage: bare_window codecalc|unitcalc\n");
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    if (calculator) {
        BuildCalculatorLike(window);
    } else {
        BuildConverterLike(window);
    }
    window.show();
    return QApplication::exec();
}
