// The converter window's controls as data, without any toolkit: each
// control's name, parent, place in twips, face, texts and what a screen
// reader says of it. The window builds itself from this table, its tests
// check the built window against it, and the bare-window benchmark lays out
// its stand-in from it, so a text or a place is changed here alone.
#pragma once

#include "conversion.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace unitcalc {

// The layout unit: 15 twips to the pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// A rectangle in twips, relative to the control's parent.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

// The top of a row inside Frame1, in twips. It has no default: a member of
// an aggregate left out is made from {}, which this type refuses, so a row
// placed without its top does not compile.
class RowTop {
public:
    // Implicit, so that the table below reads as one.
    constexpr RowTop(int twips)
        : twips_(twips) {}
    [[nodiscard]] constexpr int twips() const { return twips_; }

private:
    int twips_;
};

// Where a conversion row of kRows stands.
struct RowPlace {
    std::size_t row; // its index in kRows
    RowTop top;
};

// Every conversion row, top to bottom, which is also the tab order. Rows are
// grouped by source unit, so row 5 stands fourth. One entry per row of
// kRows: a row added there without an entry here leaves an element made
// from {}, which does not compile.
inline constexpr std::array<RowPlace, kRows.size()> kRowPlaces = {{
    {0, 360},
    {1, 720},
    {2, 1080},
    {5, 1440},
    {3, 1800},
    {4, 2160},
}};

namespace detail {
constexpr bool EachRowPlacedOnceTopToBottom() {
    std::array<bool, kRows.size()> placed{};
    for (std::size_t i = 0; i < kRowPlaces.size(); ++i) {
        const RowPlace& place = kRowPlaces[i];
        if (place.row >= placed.size() || placed[place.row]) {
            return false;
        }
        placed[place.row] = true;
        if (i > 0 && kRowPlaces[i - 1].top.twips() >= place.top.twips()) {
            return false;
        }
    }
    return true;
}
} // namespace detail
static_assert(detail::EachRowPlacedOnceTopToBottom(),
              "kRowPlaces names each row of kRows once, top to bottom");

// "MS Sans Serif" 8.25 pt, the designed face, then the faces that stand in
// where it is missing: its scalable twin of the same metrics first (the
// original is a bitmap face on Windows, which does not scale with the
// screen), then close metric matches, so the texts still fit their controls.
inline constexpr std::array<std::string_view, 4> kFontFamilies = {
    "Microsoft Sans Serif", "MS Sans Serif", "Liberation Sans", "Arial"};
inline constexpr double kFontPoints = 8.25;

// The buttons of the window's own title bar, where it brings one (Wayland
// without the compositor's title bars).
inline constexpr char kMinimizeName[] = "Minimize";
inline constexpr char kCloseName[] = "Close";

enum class ControlKind {
    Window, // Form1, the top-level window; its box is the client area
    Frame,  // a group frame
    Input,  // a row's input box
    Label,  // a row's label, which names its input box
    Output, // a row's read-only, disabled result box
    Link,   // the site link label
};

// One control; a member left out of an entry is empty, false or 0.
struct Control {
    ControlKind kind = ControlKind::Window;
    std::string name{};   // the object name, designer-style
    std::string parent{}; // the parent's name; empty for the window
    Twips box{};
    bool bold = false;
    // Caption, title or text (UTF-8): an input starts empty, an output with
    // kEmptyRowText, which the window's Load writes.
    std::string text{};
    std::string toolTip{};
    std::string accessibleName{}; // empty: the toolkit's own (the caption or title)
    std::string accessibleDescription{};
    std::size_t row = 0; // Input, Label and Output: the index in kRows
};

// Every control, parents before their children: the window, Frame1, each
// row top to bottom (input, label, output), Frame2 and the link, which shows
// siteName.
[[nodiscard]] std::vector<Control> Controls(std::string_view siteName);

// The name of the control of a kind (Input, Label or Output) of row `row`.
[[nodiscard]] std::string RowControlName(ControlKind kind, std::size_t row);

} // namespace unitcalc
