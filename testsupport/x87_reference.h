// The x87 unit itself as the reference for codecalc's Value, shared by the
// differential tests and the fuzzer: each check runs one operation both in
// software and on the unit, and describes any difference (empty when there
// is none). Values enter and leave the unit through their 10-byte encodings
// only. Built only where long double is the unit's 80-bit format.
#pragma once

#include "value.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#if !defined(__x86_64__) && !defined(__i386__)
#error "the x87 reference computes on the x87 unit of an x86 processor"
#endif
#ifdef __FAST_MATH__
#error "-ffast-math lets the compiler change the reference's arithmetic"
#endif
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double is not the x87 80-bit format here");

namespace x87 {

using codecalc::Value;

inline std::string Hex(std::uint64_t bits, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (std::size_t i = text.size(); i-- > 0; bits >>= 4) {
        text[i] = "0123456789ABCDEF"[bits & 0xFU];
    }
    return text;
}

// "3FFF:8000000000000000": sign and exponent, then the significand.
inline std::string Encoding(Value v) {
    return Hex(v.SignAndExponent(), 4) + ':' + Hex(v.Significand(), 16);
}

// The bytes pass through a volatile buffer, so that no operand is known
// while compiling and every operation runs on the unit at run time: folded
// beforehand, clang's own arithmetic would stand in for the unit's, and it
// rewrites pseudo-denormals.
inline long double Load(Value v) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = v.Significand();
    const std::uint16_t signAndExponent = v.SignAndExponent();
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
    volatile unsigned char opaque[sizeof bytes];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        opaque[i] = bytes[i];
    }
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        bytes[i] = opaque[i];
    }
    long double x = 0;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

inline Value Store(long double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
    return Value::FromEncoding(signAndExponent, significand);
}

// 2^exponent, for exponents of the normal range.
inline long double PowerOfTwo(int exponent) {
    return Load(
        Value::FromEncoding(static_cast<std::uint16_t>(16383 + exponent), std::uint64_t{1} << 63));
}

// Empty when the unit rounds as every check assumes: to nearest, at 64
// bits. Start-up code or a library may set its precision control to 53 bits,
// at which 1 + 2^-63 would round to 1.
inline std::string UnitProblem() {
    if (std::fegetround() != FE_TONEAREST) {
        return "the rounding mode is not to nearest";
    }
    if (Load(1) + PowerOfTwo(-63) == Load(1)) {
        return "the x87 unit rounds at fewer than 64 bits (precision control): "
               "1 + 2^-63 gives 1";
    }
    return {};
}

// The same bits, NaNs included: the x87 picks a NaN result by a fixed rule
// (the quiet one of a signaling and a quiet NaN, else the larger
// significand, else the positive one), which the software follows.
inline bool SameResult(Value software, Value hardware) {
    return software.SameBits(hardware);
}

// Empty when the results match; else what was computed and both results.
// The operation's text is only made for a mismatch, which keeps long runs fast.
template <typename Describe>
std::string Mismatch(Value hardware, Value software, Describe describe) {
    if (SameResult(software, hardware)) {
        return {};
    }
    return describe() + ": hardware " + Encoding(hardware) + ", software " + Encoding(software);
}

enum class Arithmetic { kSum, kDifference, kProduct, kQuotient };
inline constexpr Arithmetic kArithmetic[] = {Arithmetic::kSum, Arithmetic::kDifference,
                                             Arithmetic::kProduct, Arithmetic::kQuotient};

// One definition for both sides, so that each computes the same operation.
template <typename Number> Number Apply(Arithmetic operation, Number a, Number b) {
    switch (operation) {
    case Arithmetic::kSum:
        return a + b;
    case Arithmetic::kDifference:
        return a - b;
    case Arithmetic::kProduct:
        return a * b;
    case Arithmetic::kQuotient:
        break;
    }
    return a / b;
}

inline std::string CheckArithmetic(Arithmetic operation, Value a, Value b) {
    return Mismatch(Store(Apply(operation, Load(a), Load(b))), Apply(operation, a, b), [&] {
        return Encoding(a) + ' ' + "+-*/"[static_cast<int>(operation)] + ' ' + Encoding(b);
    });
}

// Every relation, each compiled on its own (the unit's compare and its
// flags for each); unordered is the software's none of <, == and >.
inline std::string CheckComparison(Value a, Value b) {
    const long double x = Load(a);
    const long double y = Load(b);
    const struct {
        const char* relation;
        bool software;
        bool hardware;
    } relations[] = {
        {"<", a < b, x < y},
        {"<=", a <= b, x <= y},
        {"==", a == b, x == y},
        {"!=", a != b, x != y},
        {">", a > b, x > y},
        {">=", a >= b, x >= y},
        {"unordered", !(a < b) && !(a == b) && !(a > b), std::isunordered(x, y)},
    };
    std::string found;
    for (const auto& r : relations) {
        if (r.software != r.hardware) {
            found += std::string(found.empty() ? "" : "; ") + Encoding(a) + ' ' + r.relation + ' ' +
                     Encoding(b) + ": hardware " + (r.hardware ? "true" : "false");
        }
    }
    return found;
}

// The classes as the unit and the C library tell them apart: a
// pseudo-denormal is the normal number it stands for, an invalid encoding
// a NaN.
inline int HardwareCategory(Value::Class c) {
    switch (c) {
    case Value::Class::kZero:
        return FP_ZERO;
    case Value::Class::kDenormal:
        return FP_SUBNORMAL;
    case Value::Class::kPseudoDenormal:
    case Value::Class::kNormal:
        return FP_NORMAL;
    case Value::Class::kInfinity:
        return FP_INFINITE;
    case Value::Class::kNaN:
    case Value::Class::kInvalid:
        return FP_NAN;
    }
    return -1;
}

// Negation, Abs and the classification of one value.
inline std::string CheckUnary(Value a) {
    const long double x = Load(a);
    // Each text appended to a named string: GCC 12 at -O3 warns of an overlap
    // (-Wrestrict) that a literal + string here does not have.
    const auto named = [&a](const char* operation) {
        std::string text = operation;
        text += Encoding(a);
        return text;
    };
    std::string found = Mismatch(Store(-x), -a, [&] { return named("-"); });
    const std::string abs = Mismatch(Store(std::fabs(x)), a.Abs(), [&] { return named("Abs "); });
    found += (found.empty() || abs.empty() ? "" : "; ") + abs;
    const struct {
        const char* property;
        int software;
        int hardware;
    } properties[] = {
        {"class", HardwareCategory(a.Classify()), std::fpclassify(x)},
        {"IsNaN", a.IsNaN(), std::isnan(x)},
        {"IsInfinite", a.IsInfinite(), std::isinf(x)},
        {"IsFinite", a.IsFinite(), std::isfinite(x)},
        {"SignBit", a.SignBit(), std::signbit(x)},
    };
    for (const auto& p : properties) {
        if (p.software != p.hardware) {
            found += std::string(found.empty() ? "" : "; ") + p.property + ' ' + Encoding(a) +
                     ": hardware " + std::to_string(p.hardware) + ", software " +
                     std::to_string(p.software);
        }
    }
    return found;
}

// Every integer type converts exactly, as the unit's integer loads do.
inline std::string CheckIntegers(std::uint64_t bits) {
    volatile std::uint64_t opaque = bits;
    const std::uint64_t u = opaque;
    const auto i = static_cast<std::int64_t>(u);
    const auto i32 = static_cast<std::int32_t>(u);
    const auto u32 = static_cast<std::uint32_t>(u);
    const auto i16 = static_cast<std::int16_t>(u);
    const auto named = [bits](const char* type) {
        return [bits, type] {
            return type + (' ' + Hex(bits, 16));
        };
    };
    std::string found;
    for (const std::string& mismatch : {
             Mismatch(Store(static_cast<long double>(u)), Value(u), named("uint64")),
             Mismatch(Store(static_cast<long double>(i)), Value(i), named("int64")),
             Mismatch(Store(static_cast<long double>(i32)), Value(i32), named("int32")),
             Mismatch(Store(static_cast<long double>(u32)), Value(u32), named("uint32")),
             Mismatch(Store(static_cast<long double>(i16)), Value(i16), named("int16")),
         }) {
        found += (found.empty() || mismatch.empty() ? "" : "; ") + mismatch;
    }
    return found;
}

// significand x 2^exponent, rounded once by the unit: every step but the
// last is exact, and once beyond the range a step stays there.
inline long double Scaled(std::uint64_t significand, long long exponent) {
    long double x = static_cast<long double>(significand);
    // The significand is below 2^64, so beyond these the result is zero or
    // infinity whatever it is.
    long long e = std::clamp(exponent, -16600LL, 16600LL);
    while (e > 16383) {
        x *= PowerOfTwo(16383);
        e -= 16383;
    }
    if (e < -16000) {
        // x >= 1, so this keeps it normal and exact.
        x *= PowerOfTwo(-16000);
        e += 16000;
    }
    return x * PowerOfTwo(static_cast<int>(e));
}

inline std::string CheckBinary(bool negative, std::uint64_t significand, long long exponent) {
    volatile std::uint64_t opaque = significand;
    const long double magnitude = Scaled(opaque, exponent);
    return Mismatch(Store(negative ? -magnitude : magnitude),
                    Value::FromBinary(negative, significand, exponent), [&] {
                        return std::string("FromBinary ") + (negative ? "-" : "+") +
                               Hex(significand, 16) + " x 2^" + std::to_string(exponent);
                    });
}

// %.*Le of the unit's value, by glibc's printf or MinGW's own (msvcrt's
// knows no 80-bit long double). Multiplied by one first, a pseudo-denormal
// reaches printf as the normal number the unit takes it for: glibc reads it
// as a denormal, without its integer bit.
inline std::string Scientific(Value v, int digitsAfterPoint) {
    const long double x = Load(v) * Load(1);
    char text[64];
#ifdef __MINGW32__
    __mingw_snprintf(text, sizeof text, "%.*Le", digitsAfterPoint, x);
#else
    std::snprintf(text, sizeof text, "%.*Le", digitsAfterPoint, x);
#endif
    return text;
}

// ToDecimal(count) against printf's count significant digits, for finite values.
inline std::string CheckDigits(Value a, int count) {
    if (!std::isfinite(Load(a))) {
        return {};
    }
    const std::string text = Scientific(a, count - 1);
    std::string digits;
    for (const char c : std::string_view(text).substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const int exponent = std::atoi(text.c_str() + text.find('e') + 1);
    const Value::Decimal decimal = a.ToDecimal(count);
    const std::string softwareDigits(decimal.digits.data(),
                                     static_cast<std::size_t>(std::clamp(decimal.count, 0, 18)));
    if (decimal.count == count && softwareDigits == digits && decimal.exponent == exponent) {
        return {};
    }
    return "ToDecimal(" + std::to_string(count) + ") " + Encoding(a) + ": printf " + text +
           ", software digits " + softwareDigits + " (" + std::to_string(decimal.count) +
           "), exponent " + std::to_string(decimal.exponent);
}

// The 21 digits printf writes of a finite value, enough for any 64-bit
// significand, read back as that value (as the unit holds it after an
// operation: a pseudo-denormal as its normal encoding).
inline std::string CheckReadBack(Value a) {
    if (!std::isfinite(Load(a))) {
        return {};
    }
    const std::string text = Scientific(a, 20);
    std::string digits;
    for (const char c : std::string_view(text).substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const long long exponent = std::atoll(text.c_str() + text.find('e') + 1) - 20;
    const Value expected = Store(Load(a) * Load(1));
    const std::optional<Value> software = Value::FromDecimal(digits, exponent, text[0] == '-');
    if (software && software->SameBits(expected)) {
        return {};
    }
    return "FromDecimal " + text + ": expected " + Encoding(expected) + ", software " +
           (software ? Encoding(*software) : std::string("none"));
}

// glibc's strtold is correctly rounded in every rounding mode. MinGW's is
// not: it reads 5.94865747678615882511e+4931, the digits of
// 7FFD:FFFFFFFFFFFFFFFF, as 7FFE:8000000000000000, and it ignores the
// rounding mode; the reading checks run with glibc only.
#ifdef __GLIBC__
inline constexpr bool kExactStrtold = true;
#else
inline constexpr bool kExactStrtold = false;
#endif

inline long double ReadRounded(const std::string& text, int mode) {
    const int previous = std::fegetround();
    std::fesetround(mode);
    const long double x = std::strtold(text.c_str(), nullptr);
    std::fesetround(previous);
    return x;
}

// FromDecimal against strtold (glibc's). Rounded towards zero a number reads
// as zero exactly when it is below the smallest denormal, and upwards as
// infinity exactly when it is beyond the largest value: then FromDecimal
// gives none.
inline std::string CheckDecimal(std::string_view digits, long long exponent, bool negative) {
    const std::string magnitude = std::string(digits) + "e" + std::to_string(exponent);
    const bool nonZero = digits.find_first_not_of('0') != std::string_view::npos;
    const bool belowRange = nonZero && ReadRounded(magnitude, FE_TOWARDZERO) == 0;
    const bool beyondRange = std::isinf(ReadRounded(magnitude, FE_UPWARD));
    const std::optional<Value> software = Value::FromDecimal(digits, exponent, negative);
    const auto shown = [&] {
        const std::string text = (negative ? "-" : "") + magnitude;
        return "FromDecimal " + (text.size() > 80
                                     ? text.substr(0, 40) + "..." + text.substr(text.size() - 30)
                                     : text);
    };
    if (belowRange || beyondRange) {
        return software ? shown() + ": outside the range, software " + Encoding(*software)
                        : std::string();
    }
    const long double nearest = ReadRounded(magnitude, FE_TONEAREST);
    const Value hardware = Store(negative ? -nearest : nearest);
    if (!software) {
        return shown() + ": strtold " + Encoding(hardware) + ", software none";
    }
    return Mismatch(hardware, *software, shown);
}

} // namespace x87
