#include "capacitance.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace codecalc {

namespace {

// A unit label is its head, a run of blanks and its tail; building it from the
// three keeps the table readable and the lengths exact. The run only hides
// the tail: the window's list, closed or open, shows the head and ends
// before the tail. The runs are the designed texts' own; the window test
// unitListShowsOnlyTheWordsOfEachLabel checks each label in the list's font
// and, for a run that falls short, says by how many blanks.
struct LabelText {
    std::array<char, 128> chars{};
    std::size_t size = 0;

    constexpr LabelText(std::string_view head, std::size_t blanks, std::string_view tail) {
        for (const char c : head) {
            chars[size++] = c;
        }
        for (std::size_t i = 0; i < blanks; ++i) {
            chars[size++] = ' ';
        }
        for (const char c : tail) {
            chars[size++] = c;
        }
    }

    [[nodiscard]] constexpr std::string_view View() const { return {chars.data(), size}; }
};

constexpr LabelText kLabelTexts[] = {
    {"F (Faradio)", 86, "x10^000"},
    {"mF (mili Faradio) (10^-3 F)", 63, "x10^-03"},
    {"\u00B5F (micro Faradio) (10^-6 F)", 58, "x10^-06"},
    {"nF (nano Faradio) (10^-9 F)", 60, "x10^-09"},
    {"pF (pico Faradio) (10^-12 F)", 59, "x10^-12"},
};

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A signed decimal integer, with leading blanks allowed; nothing else.
std::optional<long long> ReadInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]) || magnitude > 1'000'000'000) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    return negative ? -magnitude : magnitude;
}

// The power of ten a multiplier digit stands for. In the marking code 8 and 9
// mean x0.01 and x0.1; read literally they would give values no such part has.
int MultiplierExponent(long long digit) {
    switch (digit) {
    case 8:
        return -2;
    case 9:
        return -1;
    default:
        return static_cast<int>(digit);
    }
}

// Appended piece by piece: at -O3, GCC 12 warns of an overlap (-Wrestrict)
// that cannot happen in its own inlined code for "'" + std::string(text).
ConversionError NotValid(std::string_view text, std::string_view kind) {
    std::string message(1, '\'');
    message += text;
    message += "' is not a valid ";
    message += kind;
    message += " value";
    return ConversionError(message);
}

// 10^n by binary exponentiation; none beyond the extended range.
std::optional<Value> ComputePowerOfTen(int n) {
    if (n == 0) {
        return 1;
    }
    unsigned remaining = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    Value base = 10;
    Value product = 1;
    // Square the base only while bits remain, so that 10^4931 never passes
    // through an intermediate 10^8192.
    for (;;) {
        if ((remaining & 1U) != 0) {
            product *= base;
            if (product.IsInfinite()) {
                return std::nullopt;
            }
        }
        remaining >>= 1;
        if (remaining == 0) {
            break;
        }
        base *= base;
        if (base.IsInfinite()) {
            // A higher bit is still set, so the product would overflow too.
            return std::nullopt;
        }
    }
    return n < 0 ? 1 / product : product;
}

// PowerOfTen without the exception. The powers that typed numbers need are
// made once, by the same computation.
std::optional<Value> PowerOfTenInRange(int n) {
    constexpr int kTabled = 64;
    // 10^(index - kTabled)
    static const std::array<Value, 2 * kTabled + 1> kTable = [] {
        std::array<Value, 2 * kTabled + 1> table;
        int k = -kTabled;
        for (Value& power : table) {
            power = *ComputePowerOfTen(k++);
        }
        return table;
    }();
    if (n >= -kTabled && n <= kTabled) {
        const int index = n + kTabled;
        return kTable[static_cast<std::size_t>(index)];
    }
    return ComputePowerOfTen(n);
}

// A number text split into its parts, before any arithmetic.
struct NumberText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long exponent = 0; // saturated far beyond any representable power
};

// The run of digits from text[i], and i moved past it.
std::string_view ReadDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return text.substr(start, i - start);
}

// Blanks, optional sign, digits with an optional separator (at least one
// of the two), an optional exponent, blanks; nothing else.
std::optional<NumberText> ReadNumberText(std::string_view text, char decimalSeparator) {
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
    };
    const auto readSign = [&] {
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        return negative;
    };

    NumberText number;
    skipBlanks();
    number.negative = readSign();
    number.integerDigits = ReadDigits(text, i);
    const bool separator = i < text.size() && text[i] == decimalSeparator;
    if (separator) {
        ++i;
        number.fractionDigits = ReadDigits(text, i);
    }
    if (number.integerDigits.empty() && !separator) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool negativeExponent = readSign();
        long long exponent = 0;
        for (const char c : ReadDigits(text, i)) {
            // Far beyond any representable power; saturating keeps it an overflow.
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000LL);
        }
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    skipBlanks();
    if (i != text.size()) {
        return std::nullopt;
    }
    return number;
}

// The reading rule: the mantissa's digits accumulated one by one in the
// extended format (times ten plus the digit, each step rounded), then
// scaled by one power of ten. While the mantissa is an integer below 2^64
// every step is exact, so up to there it is accumulated in 64 bits, with
// the same result.
std::optional<Value> ValueOf(const NumberText& number) {
    std::uint64_t exact = 0;
    std::optional<Value> rounded; // from the digit that passes 2^64 on
    for (const std::string_view run : {number.integerDigits, number.fractionDigits}) {
        for (const char c : run) {
            const auto digit = static_cast<unsigned>(c - '0');
            if (!rounded && exact <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                exact = exact * 10 + digit;
            } else {
                rounded = rounded.value_or(Value(exact)) * 10 + digit;
            }
        }
    }
    const Value mantissa = rounded.value_or(Value(exact));
    if (mantissa.IsInfinite()) {
        return std::nullopt; // a mantissa that overflows by itself
    }
    // Zero digits stay zero whatever the exponent says.
    Value magnitude = mantissa;
    if (mantissa != 0) {
        const long long scale =
            number.exponent - static_cast<long long>(number.fractionDigits.size());
        const auto clamped = static_cast<int>(std::clamp(scale, -100'000LL, 100'000LL));
        if (clamped <= -4932) {
            // 10^-4932 and smaller are below the normal range and have lost
            // bits, or all of them: scale the digits exactly instead, and
            // round once.
            std::string digits(number.integerDigits);
            digits += number.fractionDigits;
            const std::optional<Value> scaled = Value::FromDecimal(digits, scale);
            if (!scaled) {
                return std::nullopt;
            }
            magnitude = *scaled;
        } else {
            // Upwards, a non-zero mantissa (at least 1) times 10^4933
            // overflows too.
            const std::optional<Value> power = PowerOfTenInRange(clamped);
            if (!power) {
                return std::nullopt;
            }
            magnitude = mantissa * *power;
            if (magnitude.IsInfinite()) {
                return std::nullopt;
            }
        }
    }
    return number.negative ? -magnitude : magnitude;
}

} // namespace

const std::array<std::string_view, 5> kUnitLabels = {
    kLabelTexts[0].View(), kLabelTexts[1].View(), kLabelTexts[2].View(),
    kLabelTexts[3].View(), kLabelTexts[4].View(),
};

ConversionError ConversionError::FloatingPoint(std::string_view text) {
    return NotValid(text, "floating point");
}

ConversionError ConversionError::Integer(std::string_view text) {
    return NotValid(text, "integer");
}

std::string_view UnitLabelWords(std::string_view label) {
    return label.substr(0, label.find("  "));
}

Exponent UnitExponent(std::string_view label) {
    const std::string_view tail =
        label.substr(label.size() - std::min<std::size_t>(3, label.size()));
    const std::optional<long long> exponent = ReadInteger(tail);
    if (!exponent || *exponent < std::numeric_limits<Exponent>::min() ||
        *exponent > std::numeric_limits<Exponent>::max()) {
        throw ConversionError::Integer(tail);
    }
    return static_cast<Exponent>(*exponent);
}

Value PowerOfTen(int n) {
    const std::optional<Value> power = PowerOfTenInRange(n);
    if (!power) {
        throw OverflowError();
    }
    return *power;
}

Value Rescale(Value value, Exponent fromExponent, Exponent toExponent) {
    const int difference = int{fromExponent} - int{toExponent};
    const Value result = value * PowerOfTen(difference);
    if (result.IsInfinite() && !value.IsInfinite()) {
        throw OverflowError();
    }
    return result;
}

Value DecodeCapacitorCode(std::string_view codeText) {
    const std::string_view significandText = codeText.substr(0, 2);
    const std::string_view multiplierText =
        codeText.substr(std::min<std::size_t>(2, codeText.size()), 1);
    const Value significand = ParseValue(significandText, '.');
    const std::optional<long long> multiplier = ReadInteger(multiplierText);
    if (!multiplier) {
        throw ConversionError::Integer(multiplierText);
    }
    return PowerOfTen(MultiplierExponent(*multiplier)) * significand;
}

std::optional<Value> TryParseValue(std::string_view text, char decimalSeparator) {
    const std::optional<NumberText> number = ReadNumberText(text, decimalSeparator);
    if (!number) {
        return std::nullopt;
    }
    return ValueOf(*number);
}

Value ParseValue(std::string_view text, char decimalSeparator) {
    const std::optional<Value> value = TryParseValue(text, decimalSeparator);
    if (!value) {
        throw ConversionError::FloatingPoint(text);
    }
    return *value;
}

std::string FormatValue(Value value, char decimalSeparator) {
    // No operation of the calculator yields these (overflow is raised instead),
    // but the text still says what the number is rather than a wrong digit string.
    if (value.IsNaN()) {
        return "NAN";
    }
    if (value.IsInfinite()) {
        return value < 0 ? "-INF" : "INF";
    }

    constexpr int kFractionDigits = 12;
    constexpr int kMaxSignificant = 15;
    constexpr int kRoundedDigits = 18;

    // Eighteen significant digits, correctly rounded.
    Value::Decimal decimal = value.ToDecimal(kRoundedDigits);
    char* const digits = decimal.digits.data();
    // Digits before the decimal point; zero or negative below 1 (0.05 has -1).
    int e = decimal.exponent + 1;

    if (e + kFractionDigits < 0) {
        // Too small to show a digit: a plain zero, without sign.
        return std::string("0") + decimalSeparator + std::string(kFractionDigits, '0');
    }

    int kept = std::min(e + kFractionDigits, kMaxSignificant);
    if (digits[kept] >= '5') {
        int i = kept - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            // Carried out of the first digit: all kept digits were nines (or none were kept).
            digits[0] = '1';
            std::fill(digits + 1, digits + kRoundedDigits, '0');
            kept = std::max(kept, 1);
            ++e;
        }
    }
    while (kept > 0 && digits[kept - 1] == '0') {
        --kept;
    }
    const auto digitAt = [&](int index) {
        return index >= 0 && index < kept ? digits[index] : '0';
    };

    std::string text;
    text.reserve(32);
    if (value < 0) {
        text += '-';
    }
    if (e > kMaxSignificant) {
        text += digits[0];
        if (kept > 1) {
            text += decimalSeparator;
            text.append(digits + 1, digits + kept);
        }
        text += 'E';
        text += std::to_string(e - 1);
        return text;
    }
    if (e <= 0) {
        text += '0';
    }
    for (int i = 0; i < e; ++i) {
        text += digitAt(i);
    }
    text += decimalSeparator;
    for (int i = 0; i < kFractionDigits; ++i) {
        text += digitAt(e + i);
    }
    return text;
}

} // namespace codecalc
