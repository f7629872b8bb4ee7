#include "conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace unitcalc {

namespace {

constexpr int kFractionDigits = 13;
// The period's key code, which the key filter always lets in.
constexpr int kPeriod = 46;
// A double carries no more than this; further digits would be binary noise.
constexpr int kSignificantDigits = 15;

// Reads the text strictly: an optional minus sign, digits and at most one
// separator followed by digits, with at least one digit in all. The shape is
// checked here because std::from_chars alone would also take "inf", "nan" and
// exponents, and would stop quietly after "1.2" in "1.2.3"; it must then
// consume the whole normalised text. Its result is correctly rounded.
std::optional<Number> ParseNumber(std::string_view text, char decimalSeparator) {
    std::string normalised;
    normalised.reserve(text.size());
    std::size_t position = 0;
    if (position < text.size() && text[position] == '-') {
        normalised += '-';
        ++position;
    }
    bool hasDigit = false;
    bool hasSeparator = false;
    bool integerPartNonZero = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c >= '0' && c <= '9') {
            hasDigit = true;
            integerPartNonZero = integerPartNonZero || (!hasSeparator && c != '0');
            normalised += c;
        } else if (c == decimalSeparator && !hasSeparator) {
            hasSeparator = true;
            normalised += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!hasDigit) {
        return std::nullopt;
    }

    Number value = 0.0;
    const char* const end = normalised.data() + normalised.size();
    const auto [stop, error] =
        std::from_chars(normalised.data(), end, value, std::chars_format::fixed);
    if (stop != end) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Below the smallest double the nearest value is zero; a number with
        // a non-zero integer part can only have been too large.
        if (integerPartNonZero) {
            return std::nullopt;
        }
        return normalised.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

bool AllZeros(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

} // namespace

Number ConvertNumber(const Row& row, Number number) {
    const Number factor = std::pow(10.0, static_cast<Number>(row.exponent));
    return row.direction == Direction::Divide ? number / factor : factor * number;
}

std::optional<std::string> ConvertRow(int index, std::string_view inputText,
                                      char decimalSeparator) {
    if (index < 0 || index >= static_cast<int>(kRows.size())) {
        return std::nullopt;
    }
    const std::optional<Number> input = ParseNumber(inputText, decimalSeparator);
    if (!input) {
        return std::nullopt;
    }
    const Number result = ConvertNumber(kRows[static_cast<std::size_t>(index)], *input);
    if (!std::isfinite(result)) {
        return std::nullopt;
    }
    return FormatConverted(result, decimalSeparator);
}

std::string FormatConverted(Number number, char decimalSeparator) {
    if (!std::isfinite(number)) {
        // Never a row result; written as the standard library writes it.
        std::array<char, 8> text{};
        const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
        return {text.data(), written.ptr};
    }

    // Both roundings below are std::to_chars's: exact and independent of the
    // C locale, which the toolkit may have set to the user's.
    std::array<char, 32> scientific{};
    const auto sciEnd = std::to_chars(scientific.data(), scientific.data() + scientific.size(),
                                      number, std::chars_format::scientific, kSignificantDigits - 1)
                            .ptr;
    const std::string_view sci(scientific.data(),
                               static_cast<std::size_t>(sciEnd - scientific.data()));
    const bool negative = sci.front() == '-';
    const std::size_t ePosition = sci.find('e');
    int exponent = 0;
    const std::string_view exponentText = sci.substr(ePosition + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    std::string integerDigits;
    std::string fractionDigits;
    if (exponent >= kSignificantDigits - kFractionDigits) {
        // From 100 up, 15 significant digits end before the 13th decimal:
        // keep them and fill the rest of the integer part with zeros.
        std::string digits;
        for (const char c : sci.substr(0, ePosition)) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        const auto integerCount = static_cast<std::size_t>(exponent) + 1;
        if (integerCount >= digits.size()) {
            integerDigits = digits + std::string(integerCount - digits.size(), '0');
        } else {
            integerDigits = digits.substr(0, integerCount);
            fractionDigits = digits.substr(integerCount);
        }
    } else {
        // Below 100, 13 decimals hold at most 15 significant digits.
        std::array<char, 32> fixed{};
        const auto fixedEnd = std::to_chars(fixed.data(), fixed.data() + fixed.size(), number,
                                            std::chars_format::fixed, kFractionDigits)
                                  .ptr;
        std::string_view text(fixed.data(), static_cast<std::size_t>(fixedEnd - fixed.data()));
        if (text.front() == '-') {
            text.remove_prefix(1);
        }
        const std::size_t point = text.find('.');
        integerDigits = text.substr(0, point);
        fractionDigits = text.substr(point + 1);
    }

    while (!fractionDigits.empty() && fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }
    if (fractionDigits.empty()) {
        // Appended, not assigned from "0": at -O3, GCC 12 warns of an overlap
        // (-Wrestrict) that cannot happen in its own inlined assignment code.
        fractionDigits += '0';
    }
    // A negative value that rounds to zero is shown as plain zero.
    const bool roundsToZero = AllZeros(integerDigits) && AllZeros(fractionDigits);

    std::string result;
    if (negative && !roundsToZero) {
        result += '-';
    }
    result += integerDigits;
    result += decimalSeparator;
    result += fractionDigits;
    return result;
}

bool IsAcceptedKey(int keyCode, char decimalSeparator) {
    constexpr int kBackspace = 8;
    if (keyCode == kPeriod || keyCode == kBackspace) {
        return true;
    }
    // The separator that the conversion reads must be typeable too, or comma
    // locales could never enter a fraction.
    if (keyCode == static_cast<unsigned char>(decimalSeparator)) {
        return true;
    }
    // A one-character text compared with "0" and "9" by code: the digits.
    return keyCode >= '0' && keyCode <= '9';
}

int EnteredCharacter(int keyCode, char decimalSeparator) {
    return keyCode == kPeriod ? static_cast<unsigned char>(decimalSeparator) : keyCode;
}

} // namespace unitcalc
