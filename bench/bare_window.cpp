// A window of the same kinds and counts of controls as one of the programs,
// in the same fonts, with no logic and blank pictures: what the toolkit
// costs to start and show such a window. The start-up benchmark compares each
// program with it.
//   bare_window codecalc|unitcalc
#include "controls.h"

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

QFont Face(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* Picture(QWidget* parent, const QPoint& position, const QSize& size) {
    QPixmap blank(size);
    blank.fill(QColor(200, 200, 200));
    auto* picture = Place<QLabel>(parent, QRect(position, size));
    picture->setPixmap(blank);
    return picture;
}

// Seven text labels, two line edits, a five-entry list, a button and five
// pictures (two of them hidden, as the second of each banner pair is).
void BuildCalculatorLike(QWidget& window) {
    const QFont caption = Face({"Times New Roman", "Liberation Serif"}, 16, true);
    const QFont field = Face(kSansSerif, 13, true);
    const QFont credit = Face({"Arial", "Liberation Sans"}, 12, true);
    window.setFont(Face(kSansSerif, 11, false));
    window.resize(642, 303);
    Text(&window, {4, 20, 70, 19}, "Capacidad")->setFont(caption);
    auto* value = Place<QLineEdit>(&window, {88, 17, 135, 24});
    value->setText(QStringLiteral("0"));
    value->setFont(field);
    auto* list = Place<QComboBox>(&window, {230, 17, 219, 24});
    list->setFont(field);
    for (const char* entry : {"Faradios x10^000", "Milifaradios x10^-03", "Microfaradios x10^-06",
                              "Nanofaradios x10^-09", "Picofaradios x10^-12"}) {
        list->addItem(QString::fromUtf8(entry));
    }
    Text(&window, {4, 73, 112, 19}, "Código numérico")->setFont(caption);
    auto* code = Place<QLineEdit>(&window, {133, 70, 52, 24});
    code->setInputMask(QStringLiteral("000;_"));
    code->setFont(field);
    Place<QPushButton>(&window, {196, 67, 75, 25})->setText(QStringLiteral("Calcular"));
    Picture(&window, {443, 52}, {193, 65});
    Text(&window, {499, 28, 93, 16}, "Publisher")
        ->setFont(Face({"Arial", "Liberation Sans"}, 13, true));
    auto* recommendation =
        Text(&window, {480, 124, 157, 105},
             "A recommendation of some hundred characters about the publisher's books, manuals "
             "and programs.");
    recommendation->setWordWrap(true);
    recommendation->setFont(credit);
    Text(&window, {4, 192, 212, 15}, "Authors: two names")->setFont(credit);
    Text(&window, {220, 192, 187, 15}, "mail: info@example.com")->setFont(credit);
    Text(&window, {4, 214, 351, 15}, "Visit www.example.com - books and software")->setFont(credit);
    Picture(&window, {5, 123}, {469, 65});
    Picture(&window, {5, 123}, {471, 65})->hide();
    Picture(&window, {5, 235}, {468, 60});
    Picture(&window, {5, 235}, {468, 60})->hide();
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
