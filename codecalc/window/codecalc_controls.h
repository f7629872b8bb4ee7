// The calculator window's controls as designed, one row each: the window
// builds them from this table, the layout test checks the built window
// against it and the bare-window benchmark imitates it. A control's text,
// place, font and what a screen reader reads of it sit in its row, so that
// changing any of them is one edit here. Positions and sizes are in the
// window's units (pixels at 96 dpi); the unit list's entries are the core's
// unit labels.
#pragma once

#include "publisher_settings.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace codecalc::controls {

// The faces the window was designed in.
enum class Face { SansSerif, Arial, TimesNewRoman };

struct Font {
    Face face;
    int pixelSize;
    bool bold;
};

enum class Kind {
    Text,        // static text; grows to its text's width, never below the designed one
    WrappedText, // static text, word-wrapped within its designed size
    Field,       // single-line edit
    List,        // drop-down list, selection only
    Button,
    Picture, // takes its picture's own size, which the row repeats
};

struct Control {
    const char* name; // the objectName, as a designer form names it
    Kind kind;
    QRect geometry;
    Font font;
    QString text{};      // a static text's, a field's initial text, a button's caption
    QString inputMask{}; // a field's
    // Empty: the toolkit's own, which follows the visible words: a static
    // text's, a button's caption, a field's label (its buddy's text).
    QString accessibleName{};
    QString accessibleDescription{};
    const char* buddy = nullptr;   // the control a static text names
    const char* picture = nullptr; // under :/codecalc/, without ".bmp"
    bool transparent = false;      // pixels of the bottom-left pixel's colour are not drawn
    bool hidden = false;           // the second picture of a banner strip, at start
};

inline constexpr QPoint kWindowPosition{94, 122};
inline constexpr QSize kWindowSize{642, 303};
inline constexpr Font kWindowFont{Face::SansSerif, 11, false};
// The buttons of the window's own title bar, where it brings one (Wayland
// without the compositor's title bars).
inline constexpr char kMinimizeName[] = "Minimizar";
inline constexpr char kCloseName[] = "Cerrar";

// The families that stand for a face: the designed one and close metric
// matches, so the texts still fit their controls. "MS Sans Serif" is a
// bitmap face on Windows, which does not scale with the screen, so its
// scalable twin of the same metrics comes first wherever it is installed.
[[nodiscard]] inline QStringList Families(Face face) {
    switch (face) {
    case Face::SansSerif:
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
    case Face::Arial:
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    case Face::TimesNewRoman:
        return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")};
    }
    return {};
}

[[nodiscard]] inline QFont PixelFont(const Font& font) {
    QFont pixelFont;
    pixelFont.setFamilies(Families(font.face));
    pixelFont.setStyleHint(font.face == Face::TimesNewRoman ? QFont::Serif : QFont::SansSerif);
    pixelFont.setPixelSize(font.pixelSize);
    pixelFont.setBold(font.bold);
    return pixelFont;
}

// In creation order, which is also the order of the controls that take
// focus on Tab and the order a screen reader lists them in.
[[nodiscard]] inline const std::vector<Control>& Table() {
    static const std::vector<Control> table = [] {
        using namespace publisher;
        constexpr Font caption{Face::TimesNewRoman, 16, true};
        constexpr Font field{Face::SansSerif, 13, true};
        constexpr Font credit{Face::Arial, 12, true};
        const auto setting = [](const char* text) {
            return QString::fromUtf8(text);
        };
        const QString upperBanner =
            QStringLiteral("Publicidad; alterna con el otro anuncio superior.");
        const QString lowerBanner =
            QStringLiteral("Publicidad; alterna con el otro cuadro del anuncio.");
        return std::vector<Control>{
            {.name = "Label4",
             .kind = Kind::Text,
             .geometry = {4, 20, 70, 19},
             .font = caption,
             .text = QStringLiteral("Capacidad"),
             .buddy = "Edit4"},
            {.name = "Edit4",
             .kind = Kind::Field,
             .geometry = {88, 17, 135, 24},
             .font = field,
             .text = QStringLiteral("0"),
             .accessibleDescription =
                 QStringLiteral("Valor de la capacidad en la unidad elegida. Al cambiar de unidad "
                                "se convierte a la nueva unidad.")},
            {.name = "ComboBox4",
             .kind = Kind::List,
             .geometry = {230, 17, 219, 24},
             .font = field,
             .accessibleName = QStringLiteral("Unidad"),
             .accessibleDescription =
                 QStringLiteral("Unidad de la capacidad: faradios, milifaradios, microfaradios, "
                                "nanofaradios o picofaradios.")},
            {.name = "Label5",
             .kind = Kind::Text,
             .geometry = {4, 73, 112, 19},
             .font = caption,
             .text = QStringLiteral("Código numérico"),
             .buddy = "Edit1"},
            {.name = "Edit1",
             .kind = Kind::Field,
             .geometry = {133, 70, 52, 24},
             .font = field,
             .inputMask = QStringLiteral("000;_"),
             .accessibleDescription =
                 QStringLiteral("Código de tres cifras impreso en el capacitor: dos cifras "
                                "significativas y el multiplicador.")},
            {.name = "Button1",
             .kind = Kind::Button,
             .geometry = {196, 67, 75, 25},
             .font = kWindowFont,
             .text = QStringLiteral("Calcular"),
             .accessibleDescription =
                 QStringLiteral("Calcula la capacidad del código numérico en la unidad elegida y "
                                "la escribe en el campo Capacidad.")},
            {.name = "Image2",
             .kind = Kind::Picture,
             .geometry = {443, 52, 193, 65},
             .font = kWindowFont,
             .accessibleName = QStringLiteral("Logotipo de ") + setting(kFullName),
             .accessibleDescription = QStringLiteral("Imagen decorativa de la editorial."),
             .picture = "logo",
             .transparent = true},
            {.name = "Label12",
             .kind = Kind::Text,
             .geometry = {499, 28, 93, 16},
             .font = {Face::Arial, 13, true},
             .text = setting(kName)},
            {.name = "Label11",
             .kind = Kind::WrappedText,
             .geometry = {480, 124, 157, 105},
             .font = credit,
             .text = setting(kRecommendation)},
            {.name = "Label7",
             .kind = Kind::Text,
             .geometry = {4, 192, 212, 15},
             .font = credit,
             .text = setting(kAuthors)},
            {.name = "Label9",
             .kind = Kind::Text,
             .geometry = {220, 192, 187, 15},
             .font = credit,
             .text = QStringLiteral("mail: ") + setting(kContactAddress)},
            {.name = "Label10",
             .kind = Kind::Text,
             .geometry = {4, 214, 351, 15},
             .font = credit,
             .text = QStringLiteral("Visite ") + setting(kWebAddress) +
                     QStringLiteral(" - Libros y software para electrónicos")},
            {.name = "Image3",
             .kind = Kind::Picture,
             .geometry = {5, 123, 469, 65},
             .font = kWindowFont,
             .accessibleName = QStringLiteral("Anuncio superior A"),
             .accessibleDescription = upperBanner,
             .picture = "banner-a"},
            {.name = "Image4",
             .kind = Kind::Picture,
             .geometry = {5, 123, 471, 65},
             .font = kWindowFont,
             .accessibleName = QStringLiteral("Anuncio superior B"),
             .accessibleDescription = upperBanner,
             .picture = "banner-b",
             .hidden = true},
            {.name = "Image1",
             .kind = Kind::Picture,
             .geometry = {5, 235, 468, 60},
             .font = kWindowFont,
             .accessibleName = QStringLiteral("Anuncio inferior, cuadro 1"),
             .accessibleDescription = lowerBanner,
             .picture = "banner-lower-1"},
            {.name = "Image6",
             .kind = Kind::Picture,
             .geometry = {5, 235, 468, 60},
             .font = kWindowFont,
             .accessibleName = QStringLiteral("Anuncio inferior, cuadro 2"),
             .accessibleDescription = lowerBanner,
             .picture = "banner-lower-2",
             .hidden = true},
        };
    }();
    return table;
}

} // namespace codecalc::controls
