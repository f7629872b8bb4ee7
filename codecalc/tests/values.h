// Values for the tests, stated the same way on every processor: a decimal
// text rounded once to the nearest Value (as a compiler rounds a literal),
// or an exact significand and power of two. And a readable failure message.
#pragma once

#include "value.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace codecalc {

// "1.5e20", "-0.1", "3.6451995318824746026E-4951": the nearest Value.
inline Value Decimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::string digits;
    long long exponent = 0;
    std::size_t i = 0;
    for (bool fraction = false; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            exponent -= fraction ? 1 : 0;
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent += std::stoll(std::string(text.substr(i + 1)));
    } else if (i != text.size()) {
        throw std::invalid_argument("not a decimal number: " + std::string(text));
    }
    const std::optional<Value> value = Value::FromDecimal(digits, exponent, negative);
    if (!value) {
        throw std::out_of_range("beyond the 80-bit range: " + std::string(text));
    }
    return *value;
}

// 2^exponent
inline Value PowerOfTwo(long long exponent) {
    return Value::FromBinary(false, 1, exponent);
}

// GoogleTest prints a Value by its digits and its encoding.
inline void PrintTo(const Value& value, std::ostream* out) {
    char encoding[32];
    std::snprintf(encoding, sizeof encoding, "%04X:%016llX", value.SignAndExponent(),
                  static_cast<unsigned long long>(value.Significand()));
    if (value.IsFinite()) {
        const Value::Decimal d = value.ToDecimal(18);
        *out << (value.SignBit() ? "-" : "") << d.digits[0] << '.'
             << std::string_view(d.digits.data() + 1, 17) << 'E' << d.exponent << ' ';
    }
    *out << '[' << encoding << ']';
}

} // namespace codecalc
