// libFuzzer targets of the converter's core. One of the functions below is
// the entry of each fuzzer binary, chosen by CAPTOOLS_FUZZ_TARGET when built.
// Each checks properties of the result, not only that nothing crashed.
#include "conversion.h"
#include "fuzz_support.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

using fuzzsupport::Check;
using fuzzsupport::Fail;
using fuzzsupport::IsDigit;

namespace {

// The rows' arithmetic: divide by 10^3, 10^6, 10^3, then multiply by them.
constexpr std::array<double, 6> kFactors = {1e3, 1e6, 1e3, 1e3, 1e6, 1e3};

// The input form the converter reads, recognised separately from the code
// under test: an optional minus, digits with at most one separator, at least
// one digit. On a match, the number in the C library's notation.
std::optional<std::string> CanonicalInput(std::string_view text, char separator) {
    std::string canonical;
    std::size_t i = 0;
    if (text.starts_with('-')) {
        canonical += '-';
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digit = true;
            canonical += text[i];
        } else if (text[i] == separator && !point) {
            point = true;
            canonical += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit) {
        return std::nullopt;
    }
    return canonical;
}

// Integer digits without a leading zero, the separator, and 1 to 13 decimals
// without trailing zeros (or a single "0"); 15 significant digits at most.
bool MatchesOutputGrammar(std::string_view text, char separator) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t first = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    const std::size_t integerDigits = i - first;
    if (integerDigits == 0 || (integerDigits > 1 && text[first] == '0')) {
        return false;
    }
    if (i >= text.size() || text[i] != separator) {
        return false;
    }
    const std::string_view fraction = text.substr(i + 1);
    if (fraction.empty() || fraction.size() > 13 || (fraction != "0" && fraction.back() == '0')) {
        return false;
    }
    for (const char c : fraction) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    const std::string significant = fuzzsupport::SignificantDigits(text);
    // A minus sign only before a non-zero number.
    return significant.size() <= 15 && (first == 0 || !significant.empty());
}

// The output is the number rounded at the 13th decimal or the 15th
// significant digit, in the output grammar, signed like the number.
void CheckOutput(double number, const std::string& text, char separator, std::string_view seen) {
    Check(MatchesOutputGrammar(text, separator), "the text matches the output format", seen);
    const bool minus = text.starts_with('-');
    Check(!minus || number < 0, "only a negative number has a minus sign", seen);
    const long double shown =
        std::strtold(fuzzsupport::WithPeriod(text, separator).c_str(), nullptr);
    const long double exact = number;
    Check(std::fabs(shown - exact) <= 0.5001e-13L + 5.001e-15L * std::fabs(exact),
          "the text is the number rounded", seen);
    Check(minus || number >= 0 || shown == 0, "a negative number keeps its sign", seen);
}

std::string Describe(double number, const std::string& text) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    return std::string(buffer) + " -> " + text;
}

} // namespace

void FuzzConvertRow(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    // One index on either side of the rows, too.
    const int index = static_cast<int>((data[0] >> 1) % 8) - 1;
    const char separator = fuzzsupport::SeparatorFrom(data[0]);
    const std::string_view text = fuzzsupport::TextOf(data + 1, size - 1);

    std::optional<std::string> output;
    try {
        output = unitcalc::ConvertRow(index, text, separator);
    } catch (...) {
        Fail("ConvertRow never throws", text);
    }
    const std::optional<std::string> canonical = CanonicalInput(text, separator);
    if (index < 0 || index > 5 || !canonical) {
        Check(!output, "a text that is not a number, or no row, gives no result", text);
        return;
    }
    const double input = std::strtod(canonical->c_str(), nullptr);
    const auto row = static_cast<std::size_t>(index);
    const double result = index < 3 ? input / kFactors[row] : kFactors[row] * input;
    if (!std::isfinite(result)) {
        Check(!output, "an overflow gives no result", text);
        return;
    }
    Check(output.has_value(), "a number gives a result", text);
    CheckOutput(result, *output, separator, std::string(text) + " -> " + *output);
}

void FuzzFormatConverted(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) {
        return;
    }
    double number = 0;
    std::memcpy(&number, data, sizeof number);
    const char separator = size > sizeof number ? fuzzsupport::SeparatorFrom(data[8]) : '.';
    std::string text;
    try {
        text = unitcalc::FormatConverted(number, separator);
    } catch (...) {
        Fail("FormatConverted never throws", Describe(number, ""));
    }
    if (!std::isfinite(number)) {
        Check(text == "inf" || text == "-inf" || text == "nan" || text == "-nan",
              "a non-finite number is never written as digits", Describe(number, text));
        return;
    }
    CheckOutput(number, text, separator, Describe(number, text));
}

void FuzzIsAcceptedKey(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return;
    }
    const char separator = fuzzsupport::SeparatorFrom(data[0]);
    int code = 0;
    std::memcpy(&code, data + 1, sizeof code);
    const bool digit = code >= '0' && code <= '9';
    const bool accepted = unitcalc::IsAcceptedKey(code, separator);
    Check(accepted ==
              (digit || code == '.' || code == 8 || code == static_cast<unsigned char>(separator)),
          "exactly digits, the period, backspace and the separator pass", std::to_string(code));

    // The rest is a stream of typed keys: whatever passes the filter and is
    // then read must convert in every row.
    std::string typed;
    for (std::size_t i = 5; i < size; ++i) {
        const int key = data[i];
        if (!unitcalc::IsAcceptedKey(key, separator)) {
            continue;
        }
        if (key == 8) {
            if (!typed.empty()) {
                typed.pop_back();
            }
        } else {
            typed += static_cast<char>(key);
        }
    }
    const bool readable = typed.size() <= 300 && CanonicalInput(typed, separator).has_value();
    for (int row = 0; row < 6; ++row) {
        try {
            const std::optional<std::string> output = unitcalc::ConvertRow(row, typed, separator);
            Check(!readable || output.has_value(), "typed digits convert in every row", typed);
        } catch (...) {
            Fail("ConvertRow never throws on typed keys", typed);
        }
    }
}

#ifdef CAPTOOLS_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CAPTOOLS_FUZZ_TARGET(data, size);
    return 0;
}
#endif
