#include "capacitance.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace codecalc {

namespace {

// A unit label is its head, a run of blanks and its tail; building it from the
// three keeps the table readable and the lengths exact.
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

bool IsInfinite(Value v) {
    return std::isinf(v);
}

// An unsigned integer of any size, 32-bit limbs from the least significant
// one, without leading zero limbs: just what rounding a decimal exactly needs.
class BigInteger {
public:
    explicit BigInteger(std::uint32_t value) {
        if (value != 0) {
            limbs_.push_back(value);
        }
    }

    // this = this * factor + addend
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    void ShiftLeft(std::size_t bits) {
        if (limbs_.empty()) {
            return;
        }
        const std::size_t whole = bits / 32;
        const unsigned part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), whole, 0U);
    }

    void ShiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0U;
            limbs_[i] = (limbs_[i] >> 1) | high;
        }
        Trim();
    }

    // this -= smaller; smaller must not be greater than this.
    void Subtract(const BigInteger& smaller) {
        std::uint32_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t taken =
                std::uint64_t{i < smaller.limbs_.size() ? smaller.limbs_[i] : 0U} + borrow;
            borrow = limbs_[i] < taken ? 1U : 0U;
            limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - taken);
        }
        Trim();
    }

    [[nodiscard]] std::size_t BitLength() const {
        if (limbs_.empty()) {
            return 0;
        }
        std::size_t bits = (limbs_.size() - 1) * 32;
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) {
            ++bits;
        }
        return bits;
    }

    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() <=> b.limbs_.size();
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] <=> b.limbs_[i];
            }
        }
        return std::strong_ordering::equal;
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;
};

// The binary exponent of the smallest denormal, 2^-16445, and the number of
// significand bits after the leading one.
constexpr int kSmallestDenormalExponent =
    std::numeric_limits<Value>::min_exponent - std::numeric_limits<Value>::digits;
constexpr int kFractionBits = std::numeric_limits<Value>::digits - 1;

// digits x 10^-n, for a scale beyond the range of one power of ten: the
// digits are scaled exactly, as integers, in steps of 5^13 (10^-n is 5^-n
// times 2^-n), then rounded once to the nearest Value, ties to even. No
// value when the number is below the smallest denormal.
std::optional<Value> ScaleBelowRange(std::string_view digits, long long n) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    // Even digits.size() nines stay below 10^(size - n); the smallest
    // denormal is above 10^-4951.
    if (digits.empty() || static_cast<long long>(digits.size()) - n <= -4951) {
        return std::nullopt;
    }
    // Nine digits, and thirteen factors of five, at a time fit one limb.
    BigInteger numerator(0);
    for (std::size_t start = 0; start < digits.size(); start += 9) {
        std::uint32_t factor = 1;
        std::uint32_t chunk = 0;
        for (const char digit : digits.substr(start, 9)) {
            factor *= 10;
            chunk = chunk * 10 + static_cast<std::uint32_t>(digit - '0');
        }
        numerator.MultiplyAdd(factor, chunk);
    }
    BigInteger fives(1);
    for (long long remaining = n; remaining > 0; remaining -= 13) {
        std::uint32_t factor = 1;
        for (long long i = 0; i < std::min(remaining, 13LL); ++i) {
            factor *= 5;
        }
        fives.MultiplyAdd(factor, 0);
    }

    // The number is numerator / fives x 2^-n. floor(log2(numerator / fives))
    // is one of two values; one comparison tells which.
    const long long lengthDifference =
        static_cast<long long>(numerator.BitLength()) - static_cast<long long>(fives.BitLength());
    BigInteger left = numerator;
    BigInteger right = fives;
    if (lengthDifference >= 0) {
        right.ShiftLeft(static_cast<std::size_t>(lengthDifference));
    } else {
        left.ShiftLeft(static_cast<std::size_t>(-lengthDifference));
    }
    const long long binaryExponent = (left >= right ? lengthDifference : lengthDifference - 1) - n;
    // The place of the last significand bit: 63 bits below the leading one,
    // or the denormals' fixed place.
    const long long lastBit =
        std::max(binaryExponent - kFractionBits, static_cast<long long>(kSmallestDenormalExponent));

    // significand = floor(number x 2^-lastBit), below 2^64 by the choice of lastBit.
    const long long shift = -lastBit - n;
    BigInteger remainder = numerator;
    BigInteger divisor = fives;
    if (shift >= 0) {
        remainder.ShiftLeft(static_cast<std::size_t>(shift));
    } else {
        divisor.ShiftLeft(static_cast<std::size_t>(-shift));
    }
    BigInteger step = divisor;
    step.ShiftLeft(kFractionBits);
    std::uint64_t significand = 0;
    for (int bit = kFractionBits; bit >= 0; --bit) {
        if (remainder >= step) {
            remainder.Subtract(step);
            significand |= std::uint64_t{1} << bit;
        }
        step.ShiftRightOne();
    }
    if (significand == 0) {
        return std::nullopt; // below the smallest denormal
    }
    remainder.ShiftLeft(1);
    const std::strong_ordering half = remainder <=> divisor;
    const bool roundUp = half > 0 || (half == 0 && (significand & 1U) != 0);
    // Exact: the significand and its successor (at most 2^64) both fit.
    Value rounded = static_cast<Value>(significand);
    if (roundUp) {
        rounded += 1;
    }
    return std::ldexp(rounded, static_cast<int>(lastBit));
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
    if (n == 0) {
        return 1.0L;
    }
    unsigned remaining = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    Value base = 10.0L;
    Value product = 1.0L;
    // Square the base only while bits remain, so that 10^4931 never passes
    // through an intermediate 10^8192.
    for (;;) {
        if ((remaining & 1U) != 0) {
            product *= base;
            if (IsInfinite(product)) {
                throw OverflowError();
            }
        }
        remaining >>= 1;
        if (remaining == 0) {
            break;
        }
        base *= base;
        if (IsInfinite(base)) {
            // A higher bit is still set, so the product would overflow too.
            throw OverflowError();
        }
    }
    return n < 0 ? 1.0L / product : product;
}

Value Rescale(Value value, Exponent fromExponent, Exponent toExponent) {
    const int difference = int{fromExponent} - int{toExponent};
    const Value result = value * PowerOfTen(difference);
    if (IsInfinite(result) && !IsInfinite(value)) {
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
    const std::size_t end = text.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < end && text[i] == ' ') {
            ++i;
        }
    };
    const auto readSign = [&] {
        const bool negative = i < end && text[i] == '-';
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        return negative;
    };

    skipBlanks();
    const bool negative = readSign();

    Value mantissa = 0.0L;
    long long scale = 0;
    bool seenMantissa = false;
    const std::size_t integerStart = i;
    for (; i < end && IsDigit(text[i]); ++i) {
        mantissa = mantissa * 10 + (text[i] - '0');
        seenMantissa = true;
    }
    const std::string_view integerDigits = text.substr(integerStart, i - integerStart);
    std::string_view fractionDigits;
    if (i < end && text[i] == decimalSeparator) {
        seenMantissa = true;
        const std::size_t fractionStart = ++i;
        for (; i < end && IsDigit(text[i]); ++i) {
            mantissa = mantissa * 10 + (text[i] - '0');
            --scale;
        }
        fractionDigits = text.substr(fractionStart, i - fractionStart);
    }
    if (!seenMantissa) {
        return std::nullopt;
    }

    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool negativeExponent = readSign();
        long long exponent = 0;
        for (; i < end && IsDigit(text[i]); ++i) {
            // Far beyond any representable power; saturating keeps it an overflow.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000LL);
        }
        scale += negativeExponent ? -exponent : exponent;
    }

    skipBlanks();
    if (i != end || IsInfinite(mantissa)) {
        return std::nullopt;
    }

    Value magnitude = mantissa;
    // Zero digits stay zero whatever the exponent says.
    if (mantissa != 0) {
        try {
            magnitude =
                mantissa * PowerOfTen(static_cast<int>(std::clamp(scale, -100'000LL, 100'000LL)));
        } catch (const OverflowError&) {
            // Only the one power is out of range; the number itself may
            // still be a small normal value or a denormal. (Upwards, a
            // non-zero mantissa, at least 1, times 10^4933 always overflows.)
            if (scale > 0) {
                return std::nullopt;
            }
            std::string digits(integerDigits);
            digits += fractionDigits;
            const std::optional<Value> scaled = ScaleBelowRange(digits, -scale);
            if (!scaled) {
                return std::nullopt;
            }
            magnitude = *scaled;
        }
        if (IsInfinite(magnitude)) {
            return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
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
    if (std::isnan(value)) {
        return "NAN";
    }
    if (IsInfinite(value)) {
        return value < 0 ? "-INF" : "INF";
    }

    constexpr int kFractionDigits = 12;
    constexpr int kMaxSignificant = 15;
    constexpr int kRoundedDigits = 18;

    // Eighteen significant digits, correctly rounded: "d.ddddddddddddddddde±x".
    char scientific[48];
    std::snprintf(scientific, sizeof scientific, "%.*Le", kRoundedDigits - 1, std::fabs(value));
    char digits[kRoundedDigits];
    digits[0] = scientific[0];
    std::copy_n(scientific + 2, kRoundedDigits - 1, digits + 1);
    const char* exponentText = scientific + 2 + (kRoundedDigits - 1) + 1;
    int decimalExponent = 0;
    const bool negativeExponent = *exponentText == '-';
    for (const char* p = exponentText + 1; IsDigit(*p); ++p) {
        decimalExponent = decimalExponent * 10 + (*p - '0');
    }
    // Digits before the decimal point; zero or negative below 1 (0.05 has -1).
    int e = (negativeExponent ? -decimalExponent : decimalExponent) + 1;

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
