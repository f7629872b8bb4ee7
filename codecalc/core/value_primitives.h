// The integer steps that Value's operations are made of: 128-bit words and
// their shifts, sums and products, the long division of the quotient, and
// what a dropped rest says about rounding. Internal to the core (value.h is
// the number's interface); its own header so that the tests can reach each
// step at its edges. The arbitrary-size integer of the decimal conversions
// is big_integer.h.
#pragma once

#include <cstdint>

namespace codecalc::primitives {

// high x 2^64 + low.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;

    friend constexpr bool operator==(Wide a, Wide b) = default;
};

// One half of the last place, for a rest held left-aligned in 64 bits.
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// w shifted left by count, 0 to 127; what passes the top is lost.
constexpr Wide ShiftLeft(Wide w, int count) {
    if (count >= 64) {
        return {w.low << (count - 64), 0};
    }
    return count == 0 ? w : Wide{(w.high << count) | (w.low >> (64 - count)), w.low << count};
}

// w shifted right by count (any count; none below 1), with every bit
// shifted out kept as a sticky bit in bit 0, which is all a rounding needs
// of them.
constexpr Wide ShiftRightJam(Wide w, long long count) {
    if (count <= 0) {
        return w;
    }
    if (count >= 128) {
        return {0, (w.high | w.low) != 0 ? 1U : 0U};
    }
    const auto s = static_cast<int>(count);
    Wide shifted{};
    std::uint64_t lost = 0;
    if (s < 64) {
        shifted = {w.high >> s, (w.low >> s) | (w.high << (64 - s))};
        lost = w.low << (64 - s);
    } else {
        shifted = {0, s == 64 ? w.high : w.high >> (s - 64)};
        lost = w.low | (s == 64 ? 0U : w.high << (128 - s));
    }
    shifted.low |= lost != 0 ? 1U : 0U;
    return shifted;
}

// A 128-bit result and the bit that left its top: the carry of a sum, the
// borrow of a difference (set when the subtrahend was the larger).
struct Carried {
    Wide value;
    bool out;
};

constexpr Carried AddWithCarry(Wide a, Wide b) {
    const std::uint64_t low = a.low + b.low;
    const std::uint64_t carry = low < a.low ? 1U : 0U;
    const std::uint64_t partial = a.high + b.high;
    const std::uint64_t high = partial + carry;
    return {{high, low}, partial < a.high || high < partial};
}

constexpr Carried SubtractWithBorrow(Wide a, Wide b) {
    const std::uint64_t borrow = a.low < b.low ? 1U : 0U;
    const std::uint64_t partial = a.high - b.high;
    return {{partial - borrow, a.low - b.low}, a.high < b.high || partial < borrow};
}

// a x b, exactly, from four 32 x 32-bit products.
constexpr Wide Multiply64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFU)};
}

// (high x 2^64) / divisor, for high below the divisor and a divisor with its
// top bit set, so that the quotient fits 64 bits: two steps of long division
// in 32-bit digits, each digit estimated from the divisor's upper half and
// corrected at most twice.
constexpr std::uint64_t DivideWide(std::uint64_t high, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
    constexpr std::uint64_t kDigit = 0xFFFFFFFFU;
    const std::uint64_t upper = divisor >> 32;
    const std::uint64_t lower = divisor & kDigit;
    const auto digit = [&](std::uint64_t dividend) {
        // dividend x 2^32, divided by the divisor; dividend < divisor.
        std::uint64_t q = dividend / upper;
        std::uint64_t r = dividend - q * upper;
        while ((q >> 32) != 0 || q * lower > (r << 32)) {
            --q;
            r += upper;
            if ((r >> 32) != 0) {
                break;
            }
        }
        // Exact modulo 2^64: the true remainder is below the divisor.
        remainder = (dividend << 32) - q * divisor;
        return q;
    };
    const std::uint64_t first = digit(high);
    const std::uint64_t second = digit(remainder);
    return (first << 32) | second;
}

// What lies below the last kept place, against one half of it.
enum class Rest { kNone, kBelowHalf, kExactlyHalf, kAboveHalf };

// Of a rest held left-aligned in 64 bits, with a sticky bit 0.
constexpr Rest RestOf(std::uint64_t bits) {
    return bits == 0       ? Rest::kNone
           : bits < kHalf  ? Rest::kBelowHalf
           : bits == kHalf ? Rest::kExactlyHalf
                           : Rest::kAboveHalf;
}

// The rest once the last decimal digit is dropped too: that digit, with
// `below` (the rest under it, against half of its place) behind it, against
// one half of the new last place. Only a 5 with nothing behind it is the
// half; a 0 with anything behind it is just above nothing.
constexpr Rest RestWithDroppedDigit(int digit, Rest below) {
    if (digit > 5) {
        return Rest::kAboveHalf;
    }
    if (digit == 5) {
        return below == Rest::kNone ? Rest::kExactlyHalf : Rest::kAboveHalf;
    }
    if (digit > 0) {
        return Rest::kBelowHalf;
    }
    return below == Rest::kNone ? Rest::kNone : Rest::kBelowHalf;
}

} // namespace codecalc::primitives
