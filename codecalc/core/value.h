// The calculator's number: the x87 80-bit extended format, held and computed
// in software with integer arithmetic only, so that every processor and
// compiler gives the same bits. Each operation rounds once, to nearest with
// ties to even, at the 64-bit significand (the x87's extended precision
// mode): below the normal range results become denormals, beyond it
// infinity. Operands the x87 treats as invalid (unnormals, pseudo-infinities,
// pseudo-NaNs) give its default NaN; pseudo-denormals count as the normal
// value they stand for. A NaN result is the one the x87 gives: of two NaN
// operands the quiet one before a signaling one, then the larger
// significand, then the positive one; quieted.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace codecalc {

class Value {
public:
    enum class Class {
        kZero,
        kDenormal,
        kPseudoDenormal, // exponent field 0 with the integer bit set
        kNormal,
        kInfinity,
        kNaN,
        kInvalid, // unnormal, pseudo-infinity or pseudo-NaN
    };

    // A decimal digit run rounded once: digits[0..count) and the power of
    // ten of the first digit (1234 at 3 digits is "123", exponent 3).
    struct Decimal {
        std::array<char, 18> digits{};
        int count = 0;
        int exponent = 0;
    };

    constexpr Value() = default; // +0

    // Every integer of up to 64 bits is exact in a 64-bit significand.
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    constexpr Value(T integer) // NOLINT(google-explicit-constructor): exact, like a literal
        : Value(FromInteger(IsNegative(integer), Magnitude(integer))) {}

    // The 80-bit encoding: sign and 15-bit biased exponent in 16 bits, and
    // the 64-bit significand with its explicit integer bit.
    [[nodiscard]] static constexpr Value FromEncoding(std::uint16_t signAndExponent,
                                                      std::uint64_t significand) {
        Value v;
        v.signAndExponent_ = signAndExponent;
        v.significand_ = significand;
        return v;
    }
    [[nodiscard]] constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
    [[nodiscard]] constexpr std::uint64_t Significand() const { return significand_; }

    // significand x 2^binaryExponent with the sign, rounded once (only below
    // the normal range or beyond it can that lose anything).
    [[nodiscard]] static Value FromBinary(bool negative, std::uint64_t significand,
                                          long long binaryExponent);

    // digits x 10^exponent, rounded once to the nearest Value, ties to even.
    // digits: decimal digits only, any number of them, leading zeros too;
    // anything else is the caller's error and throws std::invalid_argument.
    // exponent: any value. No value when the number is not zero but below
    // the smallest denormal, or when it rounds to infinity: from the
    // midpoint between the largest finite value and 2^16384 up (a number
    // between that value and the midpoint rounds down to it, as the C
    // library's strtold reads it). Exact at any length: past the first 11600
    // significant digits only whether a further one is not zero counts (no
    // Value has more than 11514, no midpoint between two more than 11515),
    // so the cost grows linearly from there (10^6 digits take a few
    // milliseconds).
    [[nodiscard]] static std::optional<Value>
    FromDecimal(std::string_view digits, long long exponent, bool negative = false);

    // The magnitude's first `count` (1 to 18) significant decimal digits,
    // correctly rounded with ties to even; zero gives zeros and exponent 0,
    // and so do a NaN, an infinity and an invalid encoding, which have no digits.
    [[nodiscard]] Decimal ToDecimal(int count) const;

    [[nodiscard]] Class Classify() const;
    [[nodiscard]] bool IsNaN() const; // NaN or an invalid encoding
    [[nodiscard]] bool IsInfinite() const;
    [[nodiscard]] bool IsFinite() const;
    [[nodiscard]] constexpr bool SignBit() const { return (signAndExponent_ & 0x8000U) != 0; }

    [[nodiscard]] Value operator-() const;
    [[nodiscard]] Value Abs() const;
    friend Value operator+(Value a, Value b);
    friend Value operator-(Value a, Value b);
    friend Value operator*(Value a, Value b);
    friend Value operator/(Value a, Value b);
    Value& operator+=(Value other) { return *this = *this + other; }
    Value& operator-=(Value other) { return *this = *this - other; }
    Value& operator*=(Value other) { return *this = *this * other; }
    Value& operator/=(Value other) { return *this = *this / other; }

    // Comparisons as the x87 makes them: -0 equals +0, and a NaN (or an
    // invalid encoding) is unordered, equal to nothing, itself included.
    // (No operator<=>: Qt 6.4's moc cannot read <compare>, and the window
    // headers that moc reads include this one.)
    friend bool operator==(Value a, Value b) { return Compare(a, b) == Order::kEqual; }
    friend bool operator!=(Value a, Value b) { return !(a == b); }
    friend bool operator<(Value a, Value b) { return Compare(a, b) == Order::kLess; }
    friend bool operator>(Value a, Value b) { return Compare(a, b) == Order::kGreater; }
    friend bool operator<=(Value a, Value b) { return a < b || a == b; }
    friend bool operator>=(Value a, Value b) { return a > b || a == b; }

    // The same bits, for tests and tables that mean one encoding exactly.
    [[nodiscard]] constexpr bool SameBits(Value other) const {
        return signAndExponent_ == other.signAndExponent_ && significand_ == other.significand_;
    }

private:
    enum class Order { kLess, kEqual, kGreater, kUnordered };
    static Order Compare(Value a, Value b);

    template <typename T> static constexpr bool IsNegative(T integer) {
        if constexpr (std::is_signed_v<T>) {
            return integer < 0;
        } else {
            return false;
        }
    }

    template <typename T> static constexpr std::uint64_t Magnitude(T integer) {
        if constexpr (std::is_signed_v<T>) {
            return integer < 0 ? 0U - static_cast<std::uint64_t>(integer)
                               : static_cast<std::uint64_t>(integer);
        } else {
            return static_cast<std::uint64_t>(integer);
        }
    }

    static constexpr Value FromInteger(bool negative, std::uint64_t magnitude) {
        if (magnitude == 0) {
            return {};
        }
        int shift = 0;
        while ((magnitude << shift) >> 63 == 0) {
            ++shift;
        }
        const auto exponent = static_cast<std::uint16_t>(16383 + 63 - shift);
        return FromEncoding(static_cast<std::uint16_t>(exponent | (negative ? 0x8000U : 0U)),
                            magnitude << shift);
    }

    std::uint16_t signAndExponent_ = 0;
    std::uint64_t significand_ = 0;
};

} // namespace codecalc

// The format's limits, as for the built-in floating types.
template <> struct std::numeric_limits<codecalc::Value> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool is_iec559 = false;
    static constexpr bool is_bounded = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr float_round_style round_style = round_to_nearest;

    static constexpr codecalc::Value min() noexcept {
        return codecalc::Value::FromEncoding(0x0001, 0x8000000000000000U);
    }
    static constexpr codecalc::Value max() noexcept {
        return codecalc::Value::FromEncoding(0x7FFE, 0xFFFFFFFFFFFFFFFFU);
    }
    static constexpr codecalc::Value lowest() noexcept {
        return codecalc::Value::FromEncoding(0xFFFE, 0xFFFFFFFFFFFFFFFFU);
    }
    static constexpr codecalc::Value epsilon() noexcept {
        return codecalc::Value::FromEncoding(0x3FFF - 63, 0x8000000000000000U);
    }
    static constexpr codecalc::Value denorm_min() noexcept {
        return codecalc::Value::FromEncoding(0x0000, 1U);
    }
    static constexpr codecalc::Value infinity() noexcept {
        return codecalc::Value::FromEncoding(0x7FFF, 0x8000000000000000U);
    }
    static constexpr codecalc::Value quiet_NaN() noexcept {
        return codecalc::Value::FromEncoding(0x7FFF, 0xC000000000000000U);
    }
};
