// libFuzzer targets of the calculator's core. One of the functions below is
// the entry of each fuzzer binary, chosen by CAPTOOLS_FUZZ_TARGET when built.
// Each checks properties of the result, not only that nothing crashed.
#include "capacitance.h"
#include "fuzz_support.h"
#include "reading_rule.h"
#include "x87_reference.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using codecalc::ConversionError;
using codecalc::OverflowError;
using codecalc::Value;
using fuzzsupport::Check;
using fuzzsupport::Fail;
using fuzzsupport::IsDigit;
using fuzzsupport::SignificantDigits;

namespace {

std::string ZeroText(char separator) {
    return std::string("0") + separator + std::string(12, '0');
}

// The reading rule, recognised by its grammar table (reading_rule.h), not
// by the parser's own shape. On a match, `canonical` is the same number in
// the C library's notation.
struct NumberShape {
    bool matches = false;
    bool negative = false;
    bool allZero = true;
    std::size_t mantissaDigits = 0; // from the first non-zero digit on
    long long scale = 0;            // exponent minus the count of fraction digits
    std::string canonical;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long exponent = 0;
};

NumberShape ShapeOf(std::string_view text, char separator) {
    NumberShape shape;
    const std::optional<readingrule::NumberFields> fields = readingrule::Split(text, separator);
    if (!fields) {
        return shape;
    }
    shape.matches = true;
    shape.negative = fields->negative;
    shape.integerDigits = fields->integerDigits;
    shape.fractionDigits = fields->fractionDigits;
    shape.exponent = fields->exponent;
    const std::string digits = std::string(shape.integerDigits) + std::string(shape.fractionDigits);
    const std::size_t first = digits.find_first_not_of('0');
    shape.allZero = first == std::string::npos;
    shape.mantissaDigits = shape.allZero ? 0 : digits.size() - first;
    shape.scale = shape.exponent - static_cast<long long>(shape.fractionDigits.size());
    shape.canonical = std::string(shape.negative ? "-0" : "0") + std::string(shape.integerDigits) +
                      '.' + std::string(shape.fractionDigits) + 'e' +
                      std::to_string(shape.exponent);
    return shape;
}

// "'text' is not a valid floating point value", the text whole even when it
// holds a NUL (what() would stop there).
bool NamesText(const ConversionError& error, std::string_view text, std::string_view kind) {
    return error.message() ==
           "'" + std::string(text) + "' is not a valid " + std::string(kind) + " value";
}

// Fixed form with exactly 12 decimals, or "d[.ddd]E<exponent>" from 10^15 on;
// at most 15 significant digits in either.
bool MatchesValueGrammar(std::string_view text, char separator) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t first = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    const std::size_t integerDigits = i - first;
    const std::size_t e = text.find('E');
    if (integerDigits == 0 || SignificantDigits(text.substr(0, e)).size() > 15) {
        return false;
    }
    if (e == std::string_view::npos) {
        // Fixed: "0" or a digit run without a leading zero, of 15 digits at most.
        if ((integerDigits > 1 && text[first] == '0') || integerDigits > 15) {
            return false;
        }
        if (i >= text.size() || text[i] != separator || text.size() - i - 1 != 12) {
            return false;
        }
        for (++i; i < text.size(); ++i) {
            if (!IsDigit(text[i])) {
                return false;
            }
        }
        return true;
    }
    if (integerDigits != 1 || text[first] == '0') {
        return false;
    }
    if (i < e) {
        if (text[i] != separator || i + 1 == e || text[e - 1] == '0') {
            return false;
        }
        for (++i; i < e; ++i) {
            if (!IsDigit(text[i])) {
                return false;
            }
        }
    }
    const std::string_view exponent = text.substr(e + 1);
    if (exponent.empty() || exponent.front() == '0' || exponent.size() > 4) {
        return false;
    }
    for (const char c : exponent) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return std::stoi(std::string(exponent)) >= 15;
}

std::string Describe(Value value, const std::string& text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x87::Load(value));
    return std::string(buffer) + " [" + x87::Encoding(value) + "] -> " + text;
}

// The C library's reading, correctly rounded, as a Value.
Value ReadByTheCLibrary(const std::string& text) {
    return x87::Store(std::strtold(text.c_str(), nullptr));
}

// digits x 10^exponent, stated exactly.
Value Decimal(std::string_view digits, long long exponent) {
    return *Value::FromDecimal(digits, exponent);
}

} // namespace

void FuzzParseValue(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const char separator = fuzzsupport::SeparatorFrom(data[0]);
    const std::string_view text = fuzzsupport::TextOf(data + 1, size - 1);
    const NumberShape shape = ShapeOf(text, separator);
    // Digits before the point: the value lies in [10^(magnitude-1), 10^magnitude).
    const long long magnitude = static_cast<long long>(shape.mantissaDigits) + shape.scale;
    const bool nonZero = shape.matches && !shape.allZero;
    // Within these bounds nothing overflows on the way, so the text must read.
    const bool withinOnePower = nonZero && shape.mantissaDigits <= 40 && shape.scale > -4890 &&
                                shape.scale < 4890 && magnitude > -4890 && magnitude < 4890;
    // Where the one power of ten of the scale is below the normal range
    // (10^-4932 and smaller), the digits are scaled exactly: from 10^-4940 up
    // the number reads, rounded once.
    const bool belowOnePower =
        nonZero && shape.mantissaDigits <= 40 && shape.scale <= -4932 && magnitude > -4939;
    const bool mustRead = (shape.matches && shape.allZero) || withinOnePower || belowOnePower;
    // Below the smallest denormal (about 3.6E-4951) or above the largest
    // value (about 1.19E4932) nothing reads.
    const bool mustFail = nonZero && (magnitude <= -4951 || magnitude >= 4934);
    // The reading rule written the slow way: the same bits, or no value.
    const std::optional<Value> rule = shape.matches
                                          ? readingrule::Read(shape.negative, shape.integerDigits,
                                                              shape.fractionDigits, shape.exponent)
                                          : std::nullopt;
    Value value = 0;
    try {
        value = codecalc::ParseValue(text, separator);
    } catch (const ConversionError& error) {
        Check(NamesText(error, text, "floating point"), "the error names the text", text);
        Check(!mustRead, "a number within range reads", text);
        Check(!rule, "a number the rule reads reads", text);
        return;
    } catch (...) {
        Fail("only ConversionError escapes ParseValue", text);
    }
    Check(shape.matches, "only texts of the reading rule read", text);
    Check(rule && rule->SameBits(value), "the bits are the reading rule's",
          std::string(text) + " [" + x87::Encoding(value) + " against " +
              (rule ? x87::Encoding(*rule) : std::string("none")) + "]");
    Check(!mustFail, "a number beyond the extended range does not read", text);
    Check(value.IsFinite(), "a read value is finite", text);
    Check(value.SignBit() == shape.negative, "the sign is kept", text);
    if (shape.allZero) {
        Check(value == 0, "zero digits read as zero", text);
        return;
    }
    Check(value != 0, "non-zero digits do not read as zero", text);
    // The C library's reading is correctly rounded.
    const Value expected = ReadByTheCLibrary(shape.canonical);
    if (withinOnePower) {
        Check((value - expected).Abs() <= Decimal("1", -16) * expected.Abs(),
              "the value is the number the text writes", text);
    } else if (belowOnePower) {
        Check(value.SameBits(expected), "the value is the number the text writes, rounded once",
              std::string(text) + " [" + x87::Encoding(value) + " against " +
                  x87::Encoding(expected) + "]");
    }
}

void FuzzDecodeCapacitorCode(const std::uint8_t* data, std::size_t size) {
    const std::string_view code = fuzzsupport::TextOf(data, size);
    const std::string_view significand = code.substr(0, 2);
    const std::string_view multiplier = code.substr(std::min<std::size_t>(2, code.size()), 1);
    // What a technician can type: three positions, each a digit or a blank.
    bool typed = code.size() == 3;
    for (const char c : code) {
        typed = typed && (IsDigit(c) || c == ' ');
    }
    const bool significandBlank = significand.find_first_not_of(' ') == std::string_view::npos;

    Value pF = 0;
    try {
        pF = codecalc::DecodeCapacitorCode(code);
    } catch (const ConversionError& error) {
        Check(NamesText(error, significand, "floating point") ||
                  NamesText(error, multiplier, "integer"),
              "the error names the failing position", code);
        Check(!typed || significandBlank || multiplier == " ",
              "a code with two significant digits and a multiplier decodes", code);
        return;
    } catch (...) {
        Fail("only ConversionError escapes DecodeCapacitorCode", code);
    }
    Check(pF.IsFinite(), "a decoded value is finite", code);
    if (typed) {
        Check(!significandBlank && multiplier != " ", "a blank position fails", code);
        std::string digits;
        for (const char c : significand) {
            if (c != ' ') {
                digits += c;
            }
        }
        const int power = multiplier == "8" ? -2 : multiplier == "9" ? -1 : multiplier[0] - '0';
        const Value expected = ReadByTheCLibrary(digits + "e" + std::to_string(power));
        Check(codecalc::FormatValue(pF, '.') == codecalc::FormatValue(expected, '.'),
              "the digits times the multiplier", code);
    }
}

void FuzzFormatValue(const std::uint8_t* data, std::size_t size) {
    // The 80-bit pattern: 64-bit significand, then sign and exponent.
    constexpr std::size_t kBits = 10;
    if (size < kBits) {
        return;
    }
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, data, sizeof significand);
    std::memcpy(&signAndExponent, data + sizeof significand, sizeof signAndExponent);
    const Value value = Value::FromEncoding(signAndExponent, significand);
    const char separator = size > kBits ? fuzzsupport::SeparatorFrom(data[kBits]) : '.';
    const std::string text = codecalc::FormatValue(value, separator);
    const std::string seen = Describe(value, text);

    if (value.IsNaN()) {
        Check(text == "NAN", "NaN is written NAN", seen);
        return;
    }
    if (value.IsInfinite()) {
        Check(text == (value < 0 ? "-INF" : "INF"), "infinity is written INF", seen);
        return;
    }
    Check(MatchesValueGrammar(text, separator), "the text matches the value grammar", seen);
    const bool minus = text.starts_with('-');
    Check(!minus || value < 0, "only a negative value has a minus sign", seen);
    Check(minus || value >= 0 || text == ZeroText(separator),
          "a negative value keeps its sign unless too small for any digit", seen);

    // Rounded at the 12th decimal or the 15th significant digit, whichever comes first.
    const Value shown = ReadByTheCLibrary(fuzzsupport::WithPeriod(text, separator));
    Check((shown - value).Abs() <= Decimal("5001", -16) + Decimal("5001", -18) * value.Abs(),
          "the text is the value rounded", seen);

    Value back = 0;
    try {
        back = codecalc::ParseValue(text, separator);
    } catch (...) {
        Fail("a value's text reads back", seen);
    }
    const bool roundedAway = minus && SignificantDigits(text).empty();
    if (roundedAway) {
        // "-0.000000000000" reads back as a zero, which has no sign to show.
        Check(codecalc::FormatValue(back, separator) == ZeroText(separator),
              "a negative value rounded away reads back as zero", seen);
        return;
    }
    Check(codecalc::FormatValue(back, separator) == text, "the text reads back to itself", seen);

    // Farads to picofarads and back, as two unit changes in the window would do.
    try {
        const std::string picofarads = codecalc::FormatValue(
            codecalc::Rescale(back, 0, codecalc::kPicofaradExponent), separator);
        const Value again = codecalc::ParseValue(picofarads, separator);
        const std::string farads = codecalc::FormatValue(
            codecalc::Rescale(again, codecalc::kPicofaradExponent, 0), separator);
        if (SignificantDigits(picofarads) == SignificantDigits(text)) {
            Check(farads == text, "F to pF to F keeps the text",
                  seen + " -> " + picofarads + " -> " + farads);
        }
    } catch (const OverflowError&) {
        // Beyond the range in picofarads: the window reports it and keeps the text.
    } catch (...) {
        Fail("only OverflowError escapes a rescale of a value's text", seen);
    }
}

#ifdef CAPTOOLS_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CAPTOOLS_FUZZ_TARGET(data, size);
    return 0;
}
#endif
