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

// The row labels, by row index 0 to 5 (the microfarad is written "u").
extern const std::array<std::string_view, 6> kRowLabels;

// Converts the input text of row `index` and formats the result, or gives no
// result when the text is not a number, the result overflows or the index is
// not a row. The input is an optional minus sign, digits and at most one
// `decimalSeparator` followed by digits, with at least one digit in all.
[[nodiscard]] std::optional<std::string> ConvertRow(int index, std::string_view inputText,
                                                    char decimalSeparator);

// The number rounded to 13 decimals and to 15 significant digits at most,
// written with its integer digits (no grouping), the separator and the
// fraction without trailing zeros but with at least one digit: 0.0047 gives
// "0.0047", 1000 gives "1000.0".
[[nodiscard]] std::string FormatConverted(Number number, char decimalSeparator);

// Whether a typed character (a code of the single-byte code page, 0 to 255)
// may enter an input box: the digits, the period, backspace (8) and the
// separator itself.
[[nodiscard]] bool IsAcceptedKey(int keyCode, char decimalSeparator);

} // namespace unitcalc
