// The numeric core of the converter: six fixed conversions among picofarads,
// nanofarads and microfarads, the number texts they read and write, and the
// key filter of the input boxes. Plain functions of their arguments, standard
// library only, so the rules build and test without any toolkit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace unitcalc {

// Every number of the converter: input, factor and result.
using Number = double;

// Whether a row divides its input by the factor or multiplies the factor by it.
enum class Direction { Divide, Multiply };

// One conversion. Its index is its place in kRows, and also the index of
// its input box, label and output box in the window; the label writes the
// microfarad as "u".
struct Row {
    std::string_view label;
    int exponent; // the factor is 10 to this power, 3 or 6
    Direction direction;
};

// The six conversions, by index.
inline constexpr std::array<Row, 6> kRows = {{
    {"pF > nF", 3, Direction::Divide},
    {"pF > uF", 6, Direction::Divide},
    {"nF > uF", 3, Direction::Divide},
    {"uF > nF", 3, Direction::Multiply},
    {"uF > pF", 6, Direction::Multiply},
    {"nF > pF", 3, Direction::Multiply},
}};

// The text of a row whose input is empty, and of every row at start. It is
// written with a period whatever the decimal separator.
inline constexpr std::string_view kEmptyRowText = "0.0";

// The row's result for a number: the number divided by the factor, 10 to
// the row's exponent (a power of 10.0, so exactly 1000 or 1000000), or the
// factor multiplied by the number, as the row's direction says.
[[nodiscard]] Number ConvertNumber(const Row& row, Number number);

// Converts the input text of row `index` and formats the result, or gives no
// result when the text is not a number, the result overflows or the index is
// not a row. The input is an optional minus sign, digits and at most one
// `decimalSeparator` followed by digits, with at least one digit in all.
[[nodiscard]] std::optional<std::string> ConvertRow(int index, std::string_view inputText,
                                                    char decimalSeparator);

// The number rounded to 13 decimals and to 15 significant digits at most,
// written with its integer digits (no grouping), the separator and the
// fraction without trailing zeros but with at least one digit: 0.0047 gives
// "0.0047", 1000 gives "1000.0". Infinity and NaN, which no row yields (their
// rows give no result), are written as std::to_chars writes them: "inf",
// "-inf" and "nan".
[[nodiscard]] std::string FormatConverted(Number number, char decimalSeparator);

// Whether a typed character (a code of the single-byte code page, 0 to 255)
// may enter an input box: the digits, the period, backspace (8) and the
// separator itself.
[[nodiscard]] bool IsAcceptedKey(int keyCode, char decimalSeparator);

// The character that an accepted key enters into an input box. The period
// enters as the decimal separator, so that the period key (and the keypad's
// decimal key, which types one) writes a fraction whatever the separator;
// every other code enters as itself.
[[nodiscard]] int EnteredCharacter(int keyCode, char decimalSeparator);

} // namespace unitcalc
