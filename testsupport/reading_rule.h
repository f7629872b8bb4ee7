// codecalc's reading rule for number texts, written the plain, slow way as
// the oracle of ParseValue's tests and fuzzer: every mantissa digit
// accumulated in the extended format (times ten plus the digit, each step
// rounded), then one power of ten by binary exponentiation (a negative one
// the rounded reciprocal), one product; where that power is below the normal
// range, the digits scaled exactly instead. ParseValue must give the same
// bits, whatever shortcuts it takes.
#pragma once

#include "value.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace readingrule {

using codecalc::Value;

inline std::optional<Value> PowerOfTen(long long n) {
    unsigned long long remaining =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    Value power = 1;
    Value base = 10;
    for (; remaining != 0; remaining >>= 1) {
        if ((remaining & 1U) != 0) {
            power = power * base;
        }
        if (remaining > 1) {
            base = base * base;
        }
        if (power.IsInfinite() || base.IsInfinite()) {
            return std::nullopt;
        }
    }
    return n < 0 ? 1 / power : power;
}

// integerDigits.fractionDigits x 10^exponent; none where ParseValue refuses
// the number.
inline std::optional<Value> Read(bool negative, std::string_view integerDigits,
                                 std::string_view fractionDigits, long long exponent) {
    const std::string digits = std::string(integerDigits) + std::string(fractionDigits);
    Value mantissa = 0;
    for (const char c : digits) {
        mantissa = mantissa * 10 + (c - '0');
    }
    if (mantissa.IsInfinite()) {
        return std::nullopt;
    }
    Value magnitude = mantissa;
    if (mantissa != 0) {
        const long long scale = std::clamp(exponent, -1'000'000LL, 1'000'000LL) -
                                static_cast<long long>(fractionDigits.size());
        const std::optional<Value> power = PowerOfTen(std::max(scale, -100'000LL));
        if (scale < 0 && (!power || *power < std::numeric_limits<Value>::min())) {
            const std::optional<Value> scaled = Value::FromDecimal(digits, scale);
            if (!scaled) {
                return std::nullopt;
            }
            magnitude = *scaled;
        } else if (!power) {
            return std::nullopt;
        } else {
            magnitude = mantissa * *power;
        }
        if (magnitude.IsInfinite()) {
            return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
}

} // namespace readingrule
