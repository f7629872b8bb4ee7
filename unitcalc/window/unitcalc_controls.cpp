/*
 * Turns the layout constants here, kRows and kRowPlaces into the flat list of controls that
 * describes the window. Controls takes each placed row, has UnitsOf split its label into spoken
 * unit names, and appends the row's input, label and output at one shared top. Everything is
 * computed afresh on each call from constants and the site name, so no state is kept between
 * calls.
 */
#include "unitcalc_controls.h"

#include <string>
#include <string_view>

namespace unitcalc {

namespace {

// Boxes are relative to their parent. Frame1 ends at 100 + 2655 = 2755, just 5 twips above Frame2,
// so making it taller means moving Frame2 and enlarging this height too.
constexpr Twips kClientArea = {0, 0, 4440, 3495};
constexpr Twips kFrame1 = {120, 100, 4215, 2655};
constexpr Twips kFrame2 = {120, 2760, 4215, 615};
constexpr Twips kSiteLink = {960, 240, 2175, 255}; // inside Frame2

// The columns of a row inside Frame1; the top is the row's own.
constexpr int kInputLeft = 240;
// Each column starts 105 twips after the one before ends: 240 + 1335 + 105 = 1680, then 1680 + 855
// + 105 = 2640. A changed width shifts the columns to its right.
constexpr int kLabelLeft = 1680;
constexpr int kOutputLeft = 2640;
constexpr int kBoxWidth = 1335;
constexpr int kBoxHeight = 285;
constexpr int kLabelWidth = 855;
constexpr int kLabelHeight = 255;

constexpr std::string_view kCaption = "Tovrimo  by Zeltor";
constexpr std::string_view kFrame1Caption = "Tovrimo ";
constexpr std::string_view kToolTipLead = "Click here to take me to ";

// What a screen reader says for a unit of a row's label ("pF"): its name in
// words, since "pF" read aloud is only letters.
std::string UnitInWords(std::string_view unit) {
    if (unit == "pF") {
        return "picofarads";
    }
    if (unit == "nF") {
        return "nanofarads";
    }
    if (unit == "uF") {
        return "microfarads";
    }
    // A unit without an entry above is passed on as written.
    return std::string(unit);
}

// A row's label is "<from unit> > <to unit>".
struct Units {
    std::string from; // capitalised: it starts a description
    std::string to;
};

// Splits at the first arrow: "pF > nF" has it at 2, so the second unit starts at 2 + 3 = 5, giving
// "Picofarads" and "nanofarads".
Units UnitsOf(std::string_view label) {
    constexpr std::string_view kArrow = " > ";
    const std::size_t arrow = label.find(kArrow);
    // Without an arrow both sides get the whole label, neither put into words nor capitalised.
    if (arrow == std::string_view::npos) {
        return {std::string(label), std::string(label)};
    }
    Units units{UnitInWords(label.substr(0, arrow)),
                UnitInWords(label.substr(arrow + kArrow.size()))};
    // The empty check comes first because front() on an empty string is undefined.
    if (!units.from.empty() && units.from.front() >= 'a' && units.from.front() <= 'z') {
        units.from.front() = static_cast<char>(units.from.front() - 'a' + 'A');
    }
    return units;
}

} // namespace

// The number is the index in kRows, not the position on screen: row 5 stands fourth, yet its input
// is "Text1_5". Any kind other than Input or Label gets the "Text2_" prefix.
std::string RowControlName(ControlKind kind, std::size_t row) {
    const char* prefix = kind == ControlKind::Input   ? "Text1_"
                         : kind == ControlKind::Label ? "Label1_"
                                                      : "Text2_";
    return prefix + std::to_string(row);
}

std::vector<Control> Controls(std::string_view siteName) {
    const std::string site(siteName);
    std::vector<Control> controls = {
        {.kind = ControlKind::Window,
         .name = "Form1",
         .box = kClientArea,
         .text = std::string(kCaption)},
        {.kind = ControlKind::Frame,
         .name = "Frame1",
         .parent = "Form1",
         .box = kFrame1,
         .text = std::string(kFrame1Caption)},
    };
    // Follows kRowPlaces rather than kRows, since the order of the list is also the tab order.
    for (const RowPlace& place : kRowPlaces) {
        const std::string label(kRows[place.row].label);
        const Units units = UnitsOf(label);
        const int top = place.top.twips();
        controls.push_back({.kind = ControlKind::Input,
                            .name = RowControlName(ControlKind::Input, place.row),
                            .parent = "Frame1",
                            .box = {kInputLeft, top, kBoxWidth, kBoxHeight},
                            .accessibleName = label + " input",
                            .accessibleDescription = units.from + " to convert to " + units.to,
                            .row = place.row});
        controls.push_back({.kind = ControlKind::Label,
                            .name = RowControlName(ControlKind::Label, place.row),
                            .parent = "Frame1",
                            .box = {kLabelLeft, top, kLabelWidth, kLabelHeight},
                            .bold = true,
                            .text = label,
                            .row = place.row});
        controls.push_back({.kind = ControlKind::Output,
                            .name = RowControlName(ControlKind::Output, place.row),
                            .parent = "Frame1",
                            .box = {kOutputLeft, top, kBoxWidth, kBoxHeight},
                            .text = std::string(kEmptyRowText),
                            .accessibleName = label + " result",
                            .accessibleDescription = units.from + " converted to " + units.to,
                            .row = place.row});
    }
    // Added before the link, which names it as parent.
    controls.push_back(
        {.kind = ControlKind::Frame, .name = "Frame2", .parent = "Form1", .box = kFrame2});
    controls.push_back({.kind = ControlKind::Link,
                        .name = "lblURL",
                        .parent = "Frame2",
                        .box = kSiteLink,
                        .text = site,
                        .toolTip = std::string(kToolTipLead) + site,
                        .accessibleName = "Link to " + site,
                        .accessibleDescription = "Opens the sponsor's web site in the browser"});
    return controls;
}

} // namespace unitcalc
