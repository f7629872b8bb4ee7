// codecalc's reading rule for number texts, written the plain, slow way as
// the oracle of ParseValue's tests and fuzzer. The text's grammar is a
// table of states, one step per character (not a reader's sequence of
// steps), and the number it writes is read by the rule itself: every
// mantissa digit accumulated in the extended format (times ten plus the
// digit, each step rounded), then one power of ten by binary exponentiation
// (a negative one the rounded reciprocal), one product; where that power is
// below the normal range, the digits scaled exactly instead. ParseValue must
// give the same bits, whatever shortcuts it takes.
#pragma once

#include "value.h"

#include <algorithm>
#include <cstddef>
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

// The parts of a text that the grammar accepts.
struct NumberFields {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long exponent = 0; // 0 without a marker or without digits after it
};

// Blanks, an optional sign, digits with an optional separator (at least one
// of the two), an optional marker "E" or "e" with an optional sign and
// digits (none too), blanks: each state says what has been read so far.
enum class GrammarState {
    kLead,         // blanks only
    kSign,         // the sign, nothing after it yet
    kInteger,      // in the integer digits
    kFraction,     // after the separator
    kMarker,       // the exponent marker, nothing after it yet
    kExponentSign, // the exponent's sign
    kExponent,     // in the exponent's digits
    kTrail,        // in the blanks after the number
    kRefused,
};

enum class CharacterClass { kBlank, kSign, kDigit, kSeparator, kMarker, kOther };

// The separator is neither a blank, a sign, a digit nor a marker.
inline CharacterClass ClassOf(char c, char separator) {
    if (c == ' ') {
        return CharacterClass::kBlank;
    }
    if (c == '+' || c == '-') {
        return CharacterClass::kSign;
    }
    if (c >= '0' && c <= '9') {
        return CharacterClass::kDigit;
    }
    if (c == separator) {
        return CharacterClass::kSeparator;
    }
    return c == 'E' || c == 'e' ? CharacterClass::kMarker : CharacterClass::kOther;
}

inline GrammarState Next(GrammarState state, CharacterClass c) {
    using S = GrammarState;
    constexpr S R = S::kRefused;
    // One row per state, one column per class: blank, sign, digit,
    // separator, marker, other.
    constexpr S kTable[][6] = {
        /* kLead */ {S::kLead, S::kSign, S::kInteger, S::kFraction, R, R},
        /* kSign */ {R, R, S::kInteger, S::kFraction, R, R},
        /* kInteger */ {S::kTrail, R, S::kInteger, S::kFraction, S::kMarker, R},
        /* kFraction */ {S::kTrail, R, S::kFraction, R, S::kMarker, R},
        /* kMarker */ {S::kTrail, S::kExponentSign, S::kExponent, R, R, R},
        /* kExponentSign */ {S::kTrail, R, S::kExponent, R, R, R},
        /* kExponent */ {S::kTrail, R, S::kExponent, R, R, R},
        /* kTrail */ {S::kTrail, R, R, R, R, R},
        /* kRefused */ {R, R, R, R, R, R},
    };
    return kTable[static_cast<std::size_t>(state)][static_cast<std::size_t>(c)];
}

// The text's parts, or none where the grammar refuses it. The exponent
// saturates far beyond any representable power.
inline std::optional<NumberFields> Split(std::string_view text, char separator) {
    NumberFields fields;
    GrammarState state = GrammarState::kLead;
    std::size_t integerStart = text.size();
    std::size_t fractionStart = text.size();
    bool negativeExponent = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const GrammarState previous = state;
        state = Next(state, ClassOf(c, separator));
        switch (state) {
        case GrammarState::kSign:
            fields.negative = c == '-';
            break;
        case GrammarState::kInteger:
            integerStart = std::min(integerStart, i);
            fields.integerDigits = text.substr(integerStart, i + 1 - integerStart);
            break;
        case GrammarState::kFraction:
            if (previous != GrammarState::kFraction) {
                fractionStart = i + 1; // the separator itself
            }
            fields.fractionDigits = text.substr(fractionStart, i + 1 - fractionStart);
            break;
        case GrammarState::kExponentSign:
            negativeExponent = c == '-';
            break;
        case GrammarState::kExponent:
            fields.exponent = std::min(fields.exponent * 10 + (c - '0'), 10'000'000LL);
            break;
        case GrammarState::kRefused:
            return std::nullopt;
        case GrammarState::kLead:
        case GrammarState::kMarker:
        case GrammarState::kTrail:
            break;
        }
    }
    if (state == GrammarState::kLead || state == GrammarState::kSign) {
        return std::nullopt; // no digit and no separator
    }
    if (negativeExponent) {
        fields.exponent = -fields.exponent;
    }
    return fields;
}

// A whole text by the rule; none where ParseValue refuses it.
inline std::optional<Value> ReadText(std::string_view text, char separator) {
    const std::optional<NumberFields> fields = Split(text, separator);
    if (!fields) {
        return std::nullopt;
    }
    return Read(fields->negative, fields->integerDigits, fields->fractionDigits, fields->exponent);
}

} // namespace readingrule
