#include "value.h"

#include "big_integer.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <utility>

namespace codecalc {

namespace {

constexpr int kBias = 16383;
constexpr unsigned kMaxField = 0x7FFF;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// The place of a denormal's last bit: 2^-16445, the smallest denormal.
constexpr long long kDenormalLastBit = 1 - kBias - 63;

// The x87's answer to an invalid operation: the "real indefinite" NaN.
constexpr Value kIndefinite = Value::FromEncoding(0xFFFF, 0xC000000000000000U);

constexpr std::uint16_t SignOf(bool negative) {
    return negative ? kSignBit : std::uint16_t{0};
}

Value Infinity(bool negative) {
    return Value::FromEncoding(static_cast<std::uint16_t>(SignOf(negative) | kMaxField),
                               kIntegerBit);
}

Value Zero(bool negative) {
    return Value::FromEncoding(SignOf(negative), 0);
}

// A finite non-zero magnitude: significand x 2^exponent, with the
// significand's top bit set (denormals are normalized here, below the range).
struct Unpacked {
    bool negative;
    std::uint64_t significand;
    long long exponent; // of the significand's last bit
};

Unpacked Unpack(Value v) {
    const unsigned field = v.SignAndExponent() & kMaxField;
    const long long lastBit =
        field == 0 ? kDenormalLastBit : static_cast<long long>(field) - kBias - 63;
    const int shift = std::countl_zero(v.Significand());
    return {v.SignBit(), v.Significand() << shift, lastBit - shift};
}

// magnitude = (high x 2^64 + low) x 2^exponent, not zero; a set bit 0 of
// low may stand for bits dropped below it (a sticky bit), which is enough:
// rounding looks 63 bits higher. Rounds once to nearest, ties to even,
// denormal below the normal range, infinite beyond it.
Value Round(bool negative, std::uint64_t high, std::uint64_t low, long long exponent) {
    if (high == 0) {
        high = low;
        low = 0;
        exponent -= 64;
    }
    if (const int shift = std::countl_zero(high); shift != 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
        exponent -= shift;
    }
    // Now the last bit of high is at 2^(exponent + 64).
    long long field = exponent + 64 + 63 + kBias;
    if (field >= static_cast<long long>(kMaxField)) {
        return Infinity(negative);
    }
    const bool denormal = field <= 0;
    if (denormal) {
        // The denormals' last bit is fixed; shift down to it, keeping
        // whatever falls off as the sticky bit.
        const long long shift = 1 - field;
        bool sticky = false;
        if (shift >= 128) {
            sticky = (high | low) != 0;
            high = 0;
            low = 0;
        } else if (shift >= 64) {
            sticky = low != 0 || (shift > 64 && (high << (128 - shift)) != 0);
            low = high >> (shift - 64);
            high = 0;
        } else {
            sticky = (low << (64 - shift)) != 0;
            low = (low >> shift) | (high << (64 - shift));
            high >>= shift;
        }
        low |= sticky ? 1U : 0U;
        field = 1;
    }
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (low > kHalf || (low == kHalf && (high & 1U) != 0)) {
        if (++high == 0) {
            high = kIntegerBit;
            if (++field >= static_cast<long long>(kMaxField)) {
                return Infinity(negative);
            }
        }
    }
    if (denormal && (high & kIntegerBit) == 0) {
        field = 0; // still a denormal, or zero
    }
    return Value::FromEncoding(
        static_cast<std::uint16_t>(SignOf(negative) | static_cast<std::uint16_t>(field)), high);
}

// The result of an operation with a NaN or an invalid operand: an invalid
// encoding gives the default NaN; otherwise the NaN operand, quieted (of
// two, the one with the larger significand, as the x87 chooses).
Value NaNResult(Value a, Value b) {
    const bool aNaN = a.IsNaN();
    const bool bNaN = b.IsNaN();
    if ((aNaN && a.Classify() == Value::Class::kInvalid) ||
        (bNaN && b.Classify() == Value::Class::kInvalid)) {
        return kIndefinite;
    }
    Value chosen = aNaN ? a : b;
    if (aNaN && bNaN && (b.Significand() & ~kQuietBit) > (a.Significand() & ~kQuietBit)) {
        chosen = b;
    }
    return Value::FromEncoding(chosen.SignAndExponent(), chosen.Significand() | kQuietBit);
}

void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
    const std::uint64_t a0 = a & 0xFFFFFFFFU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
    low = (middle << 32) | (p00 & 0xFFFFFFFFU);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (high x 2^64 + low) / divisor, for high below the divisor and a divisor
// with its top bit set, so that the quotient fits 64 bits: two steps of
// long division in 32-bit digits, each digit estimated from the divisor's
// upper half and corrected at most twice.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
    constexpr std::uint64_t kDigit = 0xFFFFFFFFU;
    const std::uint64_t upper = divisor >> 32;
    const std::uint64_t lower = divisor & kDigit;
    const auto digit = [&](std::uint64_t dividend, std::uint64_t next) {
        // dividend x 2^32 + next, divided by the divisor; dividend < divisor.
        std::uint64_t q = dividend / upper;
        std::uint64_t r = dividend - q * upper;
        while ((q >> 32) != 0 || q * lower > ((r << 32) | next)) {
            --q;
            r += upper;
            if ((r >> 32) != 0) {
                break;
            }
        }
        // Exact modulo 2^64: the true remainder is below the divisor.
        remainder = (dividend << 32) + next - q * divisor;
        return q;
    };
    const std::uint64_t first = digit(high, low >> 32);
    const std::uint64_t second = digit(remainder, low & kDigit);
    return (first << 32) | second;
}

Value Add(Value a, Value b, bool negateB) {
    if (a.IsNaN() || b.IsNaN()) {
        return NaNResult(a, b);
    }
    if (negateB) {
        b = -b;
    }
    if (a.IsInfinite() || b.IsInfinite()) {
        if (a.IsInfinite() && b.IsInfinite() && a.SignBit() != b.SignBit()) {
            return kIndefinite;
        }
        return a.IsInfinite() ? a : b;
    }
    const bool aZero = a.Classify() == Value::Class::kZero;
    const bool bZero = b.Classify() == Value::Class::kZero;
    if (aZero && bZero) {
        // Opposite zeros sum to +0 when rounding to nearest.
        return Zero(a.SignBit() && b.SignBit());
    }
    if (aZero || bZero) {
        const Unpacked x = Unpack(aZero ? b : a);
        return Round(x.negative, x.significand, 0, x.exponent - 64);
    }
    Unpacked x = Unpack(a);
    Unpacked y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
    }
    // x is the larger magnitude: x.significand x 2^64 against y's
    // significand shifted down by the difference of the exponents.
    const long long difference = x.exponent - y.exponent;
    std::uint64_t yHigh = 0;
    std::uint64_t yLow = 0;
    if (difference == 0) {
        yHigh = y.significand;
    } else if (difference < 64) {
        yHigh = y.significand >> difference;
        yLow = y.significand << (64 - difference);
    } else if (difference < 128) {
        yLow = y.significand >> (difference - 64);
        if (difference > 64 && (y.significand << (128 - difference)) != 0) {
            yLow |= 1U;
        }
    } else {
        yLow = 1U; // all of it sticky
    }
    const long long exponent = x.exponent - 64;
    std::uint64_t high = x.significand;
    std::uint64_t low = 0;
    if (x.negative == y.negative) {
        low = yLow;
        high += yHigh;
        const bool carry = high < yHigh;
        if (carry) {
            low = (low >> 1) | (high << 63) | (low & 1U);
            high = (high >> 1) | kIntegerBit;
            return Round(x.negative, high, low, exponent + 1);
        }
        return Round(x.negative, high, low, exponent);
    }
    const std::uint64_t borrow = yLow != 0 ? 1U : 0U;
    low = 0U - yLow;
    high = high - yHigh - borrow;
    if (high == 0 && low == 0) {
        return Zero(false); // x - x is +0 when rounding to nearest
    }
    return Round(x.negative, high, low, exponent);
}

// base^n, for powers that fit 64 bits.
std::uint64_t IntegerPower(std::uint64_t base, long long n) {
    std::uint64_t p = 1;
    for (long long i = 0; i < n; ++i) {
        p *= base;
    }
    return p;
}

// floor(numerator x 2^shift / denominator), which must fit 64 bits, and
// where the rest stands against one half of the last place: the exact step
// of both decimal conversions.
struct ExactQuotient {
    std::uint64_t quotient;
    int half;     // -1 below a half, 0 a half exactly, +1 above
    bool inexact; // any rest at all
};

ExactQuotient DivideExactly(BigInteger numerator, BigInteger denominator, long long shift) {
    if (shift >= 0) {
        numerator.ShiftLeft(static_cast<std::size_t>(shift));
    } else {
        denominator.ShiftLeft(static_cast<std::size_t>(-shift));
    }
    const std::uint64_t quotient = numerator.DivideSmallQuotient(denominator);
    const bool inexact = !numerator.IsZero();
    numerator.ShiftLeft(1);
    const std::strong_ordering order = numerator <=> denominator;
    return {quotient, order > 0 ? 1 : order == 0 ? 0 : -1, inexact};
}

} // namespace

Value Value::FromBinary(bool negative, std::uint64_t significand, long long binaryExponent) {
    if (significand == 0) {
        return Zero(negative);
    }
    // Far outside the range either way; the clamp keeps the sums below exact.
    binaryExponent = std::clamp(binaryExponent, -20'000LL, 20'000LL);
    return Round(negative, significand, 0, binaryExponent - 64);
}

Value::Class Value::Classify() const {
    const unsigned field = signAndExponent_ & kMaxField;
    const bool integerBit = (significand_ & kIntegerBit) != 0;
    if (field == kMaxField) {
        if (!integerBit) {
            return Class::kInvalid; // pseudo-infinity or pseudo-NaN
        }
        return (significand_ << 1) == 0 ? Class::kInfinity : Class::kNaN;
    }
    if (field == 0) {
        if (significand_ == 0) {
            return Class::kZero;
        }
        return integerBit ? Class::kPseudoDenormal : Class::kDenormal;
    }
    return integerBit ? Class::kNormal : Class::kInvalid; // an unnormal
}

bool Value::IsNaN() const {
    const Class c = Classify();
    return c == Class::kNaN || c == Class::kInvalid;
}

bool Value::IsInfinite() const {
    return Classify() == Class::kInfinity;
}

bool Value::IsFinite() const {
    return !IsNaN() && !IsInfinite();
}

Value Value::operator-() const {
    return FromEncoding(static_cast<std::uint16_t>(signAndExponent_ ^ kSignBit), significand_);
}

Value Value::Abs() const {
    return FromEncoding(static_cast<std::uint16_t>(signAndExponent_ & kMaxField), significand_);
}

Value operator+(Value a, Value b) {
    return Add(a, b, false);
}

Value operator-(Value a, Value b) {
    return Add(a, b, true);
}

Value operator*(Value a, Value b) {
    if (a.IsNaN() || b.IsNaN()) {
        return NaNResult(a, b);
    }
    const bool negative = a.SignBit() != b.SignBit();
    const bool aZero = a.Classify() == Value::Class::kZero;
    const bool bZero = b.Classify() == Value::Class::kZero;
    if (a.IsInfinite() || b.IsInfinite()) {
        return aZero || bZero ? kIndefinite : Infinity(negative);
    }
    if (aZero || bZero) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    Multiply64(x.significand, y.significand, high, low);
    return Round(negative, high, low, x.exponent + y.exponent);
}

Value operator/(Value a, Value b) {
    if (a.IsNaN() || b.IsNaN()) {
        return NaNResult(a, b);
    }
    const bool negative = a.SignBit() != b.SignBit();
    const bool aZero = a.Classify() == Value::Class::kZero;
    const bool bZero = b.Classify() == Value::Class::kZero;
    if (a.IsInfinite()) {
        return b.IsInfinite() ? kIndefinite : Infinity(negative);
    }
    if (b.IsInfinite()) {
        return Zero(negative);
    }
    if (bZero) {
        return aZero ? kIndefinite : Infinity(negative); // x / 0 is infinite
    }
    if (aZero) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // Both significands are in [2^63, 2^64), so their quotient is in (1/2, 2);
    // below 1 the dividend is doubled (and the exponent lowered), so that the
    // quotient's integer bit is set and its 64 fraction bits hold the 63
    // below it and the rounding bit.
    const bool doubled = x.significand < y.significand;
    // 2A - B is below B, so it fits even though 2A does not.
    std::uint64_t remainder =
        doubled ? x.significand + (x.significand - y.significand) : x.significand - y.significand;
    const std::uint64_t fraction = DivideWide(remainder, 0, y.significand, remainder);
    const std::uint64_t sticky = remainder != 0 ? 1U : 0U;
    const long long exponent = x.exponent - y.exponent - (doubled ? 1 : 0);
    return Round(negative, kIntegerBit | (fraction >> 1), (fraction << 63) | sticky,
                 exponent - 127);
}

Value::Order Value::Compare(Value a, Value b) {
    if (a.IsNaN() || b.IsNaN()) {
        return Order::kUnordered;
    }
    const bool aZero = a.Classify() == Class::kZero;
    const bool bZero = b.Classify() == Class::kZero;
    if (aZero && bZero) {
        return Order::kEqual;
    }
    const bool aNegative = !aZero && a.SignBit();
    const bool bNegative = !bZero && b.SignBit();
    if (aNegative != bNegative) {
        return aNegative ? Order::kLess : Order::kGreater;
    }
    // The order of the magnitudes, turned round for negative numbers.
    const auto magnitude = [](Value v, bool zero) -> std::pair<long long, std::uint64_t> {
        if (zero) {
            return {std::numeric_limits<long long>::min(), 0};
        }
        if (v.IsInfinite()) {
            return {std::numeric_limits<long long>::max(), 0};
        }
        const Unpacked u = Unpack(v);
        return {u.exponent, u.significand};
    };
    const auto x = magnitude(a, aZero);
    const auto y = magnitude(b, bZero);
    if (x == y) {
        return Order::kEqual;
    }
    return (x < y) != aNegative ? Order::kLess : Order::kGreater;
}

std::optional<Value> Value::FromDecimal(std::string_view digits, long long exponent,
                                        bool negative) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) {
        return Zero(negative);
    }
    const auto size = static_cast<long long>(digits.size());
    // The number lies in [10^(size - 1 + exponent), 10^(size + exponent)):
    // the smallest denormal is above 10^-4951, the largest value below 10^4933.
    if (size + exponent <= -4951) {
        return std::nullopt;
    }
    if (size - 1 + exponent >= 4933) {
        return std::nullopt;
    }
    // number = numerator / denominator x 2^exponent: 10^e is 5^e x 2^e.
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
    BigInteger denominator(1);
    if (exponent >= 0) {
        numerator.MultiplyByPowerOfFive(exponent);
    } else {
        denominator.MultiplyByPowerOfFive(-exponent);
    }

    // floor(log2(numerator / denominator)) is one of two values; one
    // comparison tells which.
    const long long lengthDifference = static_cast<long long>(numerator.BitLength()) -
                                       static_cast<long long>(denominator.BitLength());
    BigInteger left = numerator;
    BigInteger right = denominator;
    if (lengthDifference >= 0) {
        right.ShiftLeft(static_cast<std::size_t>(lengthDifference));
    } else {
        left.ShiftLeft(static_cast<std::size_t>(-lengthDifference));
    }
    const long long binaryExponent =
        (left >= right ? lengthDifference : lengthDifference - 1) + exponent;
    if (binaryExponent > kBias) {
        return std::nullopt; // 2^16384 and up
    }
    // The place of the last significand bit: 63 bits below the leading one,
    // or the denormals' fixed place; the significand below 2^64 by that choice.
    const long long lastBit = std::max(binaryExponent - 63, kDenormalLastBit);
    const ExactQuotient q =
        DivideExactly(std::move(numerator), std::move(denominator), exponent - lastBit);
    if (q.quotient == 0) {
        return std::nullopt; // below the smallest denormal
    }
    // A rounding bit and a sticky bit below it are all Round needs of the rest.
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const std::uint64_t low = q.half > 0 ? kHalf | 1U : q.half == 0 ? kHalf : (q.inexact ? 1U : 0U);
    const Value rounded = Round(negative, q.quotient, low, lastBit - 64);
    if (rounded.IsInfinite()) {
        return std::nullopt;
    }
    return rounded;
}

Value::Decimal Value::ToDecimal(int count) const {
    count = std::clamp(count, 1, 18);
    Decimal result;
    result.count = count;
    if (Classify() == Class::kZero) {
        std::fill_n(result.digits.begin(), count, '0');
        return result;
    }
    const Unpacked u = Unpack(*this);
    // floor(log10(v)) from floor(log2(v)): log10(2) in 48 bits, rounded down,
    // is exact enough over the whole range that the estimate is that floor
    // or one below it.
    const long long log2 = u.exponent + 63;
    constexpr long long kLog10Of2 = 84'732'411'018'727;   // x 2^-48
    long long decimalExponent = (log2 * kLog10Of2) >> 48; // rounds towards minus infinity
    // scaled = v x 10^k has count or count + 1 integer digits.
    const long long k = count - 1 - decimalExponent;
    const long long shift = u.exponent + k; // scaled = significand x 5^k x 2^shift
    std::uint64_t scaled = 0;
    // The part below scaled's last digit, against one half: -1, 0 or +1, and
    // whether anything is there at all.
    int half = 0;
    bool inexact = false;
    if (k >= 0 && k <= 27 && shift <= 0 && shift > -128) {
        // The common case, in 128 bits: 5^27 is below 2^63.
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        Multiply64(u.significand, IntegerPower(5, k), high, low);
        const auto s = static_cast<int>(-shift);
        std::uint64_t rest = 0; // the dropped bits, left-aligned
        std::uint64_t restBelow = 0;
        if (s == 0) {
            scaled = low;
        } else if (s < 64) {
            scaled = (low >> s) | (high << (64 - s));
            rest = low << (64 - s);
        } else if (s == 64) {
            scaled = high;
            rest = low;
        } else {
            scaled = high >> (s - 64);
            rest = (high << (128 - s)) | (low >> (s - 64));
            restBelow = low << (128 - s);
        }
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        inexact = rest != 0 || restBelow != 0;
        half = rest > kHalf || (rest == kHalf && restBelow != 0) ? 1
               : rest == kHalf && restBelow == 0                 ? 0
                                                                 : -1;
    } else {
        BigInteger numerator(u.significand);
        BigInteger denominator(1);
        if (k >= 0) {
            numerator.MultiplyByPowerOfFive(k);
        } else {
            denominator.MultiplyByPowerOfFive(-k);
        }
        const ExactQuotient q = DivideExactly(std::move(numerator), std::move(denominator), shift);
        scaled = q.quotient;
        half = q.half;
        inexact = q.inexact;
    }
    const std::uint64_t limit = IntegerPower(10, count);
    if (scaled >= limit) {
        // One digit too many: it joins the part that is rounded away.
        const auto last = static_cast<int>(scaled % 10);
        scaled /= 10;
        ++decimalExponent;
        half = last > 5 || (last == 5 && inexact) ? 1 : last == 5 ? 0 : -1;
    }
    if (half > 0 || (half == 0 && (scaled & 1U) != 0)) {
        if (++scaled == limit) {
            scaled = limit / 10;
            ++decimalExponent;
        }
    }
    for (int i = count; i-- > 0;) {
        result.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    result.exponent = static_cast<int>(decimalExponent);
    return result;
}

} // namespace codecalc
