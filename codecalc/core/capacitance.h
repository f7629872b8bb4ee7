// Capacitor code arithmetic and the number texts of the calculator window.
// Plain functions over numbers and texts; no window state, no toolkit.
#pragma once

#include "value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace codecalc {

using Exponent = std::int8_t;

// Capacitor codes always give picofarads.
inline constexpr Exponent kPicofaradExponent = -12;

// The five entries of the unit list, UTF-8 ("µ" is U+00B5 MICRO SIGN). Each
// carries its unit's exponent in its last three characters.
extern const std::array<std::string_view, 5> kUnitLabels;

inline constexpr std::string_view kCodeErrorMessage =
    "Debe ingresar un código de tres números de un capacitor.";

// A text that does not read as a number. what() is the user-facing report,
// e.g. "'abc' is not a valid floating point value". A pasted text may hold a
// NUL, which would end what()'s C string early; message() keeps it whole.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message)
        : std::runtime_error(message)
        , message_(message) {}
    [[nodiscard]] static ConversionError FloatingPoint(std::string_view text);
    [[nodiscard]] static ConversionError Integer(std::string_view text);
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// An operation whose result is beyond the extended range; it leaves no result.
class OverflowError : public std::runtime_error {
public:
    OverflowError()
        : std::runtime_error("Floating point overflow") {}
};

// The words a unit label shows: its head, before the run of blanks that
// pushes the tail out of the list's sight ("F (Faradio)"). A text without
// such a run (two blanks or more) is returned whole.
[[nodiscard]] std::string_view UnitLabelWords(std::string_view label);

// The exponent a unit label carries in its last three characters ("x10^-03" gives -3).
// Throws ConversionError when they are not a signed decimal integer of Exponent's range.
[[nodiscard]] Exponent UnitExponent(std::string_view label);

// 10^n by binary exponentiation; negative n gives the rounded reciprocal of 10^|n|.
// Throws OverflowError beyond the extended range.
[[nodiscard]] Value PowerOfTen(int n);

// value expressed in the unit of fromExponent, re-expressed in the unit of toExponent.
// Throws OverflowError.
[[nodiscard]] Value Rescale(Value value, Exponent fromExponent, Exponent toExponent);

// Picofarads of a three-position marking code: two significant digits and a
// multiplier digit, blanks where a position was not filled in ("104" gives 100000).
// Multiplier digits 8 and 9 are the marking code's x0.01 and x0.1.
// Throws ConversionError when a position the decode needs is blank.
[[nodiscard]] Value DecodeCapacitorCode(std::string_view codeText);

// Reads a decimal number: blanks, optional sign, digits with an optional
// separator, an optional exponent, blanks. The digits are scaled by one
// power of ten; where that power is below the normal range (10^-4932 and
// smaller), the digits are scaled exactly instead and rounded once, so that
// "1E-4933" gives the nearest denormal. The exponent marker may stand without
// digits ("1e", "1E-"): exponent 0. Throws ConversionError, also for a number
// below the smallest denormal, one whose reading rounds to infinity (just
// above the largest value a number may still round down to it), or a
// mantissa that overflows by itself.
[[nodiscard]] Value ParseValue(std::string_view text, char decimalSeparator);

// ParseValue for a text that need only be checked: no value where ParseValue
// would throw.
[[nodiscard]] std::optional<Value> TryParseValue(std::string_view text, char decimalSeparator);

// The value field's text: fixed notation with 12 decimals and at most 15
// significant digits ("0.100000000000"), or, from 10^15 up, the scientific
// form without trailing zeros ("1E15", "-1.5E20"). The digits are rounded
// twice: the value correctly to 18 significant digits, then those half up
// to the digits shown. So they depend on the value alone, but are not
// always the value correctly rounded to them: 0.12345678901249999995 is
// 0.123456789012500000 at 18 digits and shows "0.123456789013". A negative
// value keeps its sign even when it rounds away (-4E-13 gives
// "-0.000000000000"); one of magnitude below 10^-13, and -0 itself, give a
// plain "0.000000000000". No operation yields NaN or infinity (overflow is
// raised), but they write as "NAN" and "INF" / "-INF", which read back as
// errors, not as numbers.
[[nodiscard]] std::string FormatValue(Value value, char decimalSeparator);

} // namespace codecalc
