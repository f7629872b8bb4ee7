#include "value.h"

#include "big_integer.h"
#include "value_primitives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace codecalc {

namespace {

using primitives::AddWithCarry;
using primitives::Carried;
using primitives::DivideWide;
using primitives::Multiply64;
using primitives::Rest;
using primitives::RestOf;
using primitives::RestWithDroppedDigit;
using primitives::ShiftLeft;
using primitives::ShiftRightJam;
using primitives::SubtractWithBorrow;
using primitives::Wide;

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
    if (v.Significand() == 0) {
        // Not reached: a zero significand is a zero, or with any other
        // exponent field an invalid encoding (an unnormal, or the
        // pseudo-infinity), and every caller takes those first. Kept so
        // that the shift below never counts the zeros of a zero word.
        return {v.SignBit(), 0, lastBit};
    }
    const int shift = std::countl_zero(v.Significand());
    return {v.SignBit(), v.Significand() << shift, lastBit - shift};
}

// To nearest, ties to even.
bool RoundsUp(Rest rest, bool odd) {
    return rest == Rest::kAboveHalf || (rest == Rest::kExactlyHalf && odd);
}

// (significand + rest) x 2^lastBit, where the significand has its top bit
// set or lastBit is the denormals' fixed place: rounded once, infinite
// beyond the range.
Value Pack(bool negative, std::uint64_t significand, Rest rest, long long lastBit) {
    long long field = lastBit + 63 + kBias; // 1 at the denormals' place
    if (field >= static_cast<long long>(kMaxField)) {
        return Infinity(negative);
    }
    if (RoundsUp(rest, (significand & 1U) != 0) && ++significand == 0) {
        significand = kIntegerBit;
        if (++field >= static_cast<long long>(kMaxField)) {
            return Infinity(negative);
        }
    }
    if ((significand & kIntegerBit) == 0) {
        field = 0; // a denormal, or zero
    }
    return Value::FromEncoding(
        static_cast<std::uint16_t>(SignOf(negative) | static_cast<std::uint16_t>(field)),
        significand);
}

// magnitude x 2^exponent, not zero; bit 0 may be a sticky bit. Rounds once
// to nearest, ties to even, denormal below the normal range, infinite beyond it.
Value Round(bool negative, Wide magnitude, long long exponent) {
    if (magnitude.high == 0) {
        magnitude = {magnitude.low, 0};
        exponent -= 64;
    }
    const int shift = std::countl_zero(magnitude.high);
    magnitude = ShiftLeft(magnitude, shift);
    long long lastBit = exponent - shift + 64;
    if (lastBit < kDenormalLastBit) {
        magnitude = ShiftRightJam(magnitude, kDenormalLastBit - lastBit);
        lastBit = kDenormalLastBit;
    }
    return Pack(negative, magnitude.high, RestOf(magnitude.low), lastBit);
}

Value Quiet(Value nan) {
    return Value::FromEncoding(nan.SignAndExponent(), nan.Significand() | kQuietBit);
}

// The result of an operation with a NaN or an invalid operand, as the x87
// makes it: an invalid encoding gives the default NaN, one NaN itself,
// quieted. Of two NaNs a quiet one wins over a signaling one, then the
// larger significand, then the positive one.
Value NaNResult(Value a, Value b) {
    if (a.Classify() == Value::Class::kInvalid || b.Classify() == Value::Class::kInvalid) {
        return kIndefinite;
    }
    if (!a.IsNaN() || !b.IsNaN()) {
        return Quiet(a.IsNaN() ? a : b);
    }
    const auto rank = [](Value v) {
        return std::tuple((v.Significand() & kQuietBit) != 0, v.Significand(), !v.SignBit());
    };
    return Quiet(rank(a) >= rank(b) ? a : b);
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
        return Round(x.negative, {x.significand, 0}, x.exponent - 64);
    }
    Unpacked x = Unpack(a);
    Unpacked y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
    }
    // x is the larger magnitude: x.significand x 2^64 against y's
    // significand shifted down by the difference of the exponents.
    const Wide aligned = ShiftRightJam({y.significand, 0}, x.exponent - y.exponent);
    const long long exponent = x.exponent - 64;
    const Wide larger{x.significand, 0};
    if (x.negative == y.negative) {
        const Carried sum = AddWithCarry(larger, aligned);
        if (sum.out) { // carried out of the top bit
            Wide shifted = ShiftRightJam(sum.value, 1);
            shifted.high |= kIntegerBit;
            return Round(x.negative, shifted, exponent + 1);
        }
        return Round(x.negative, sum.value, exponent);
    }
    // x is the larger magnitude, so nothing is borrowed out of the top.
    const Wide difference = SubtractWithBorrow(larger, aligned).value;
    if (difference == Wide{0, 0}) {
        return Zero(false); // x - x is +0 when rounding to nearest
    }
    return Round(x.negative, difference, exponent);
}

// Powers that fit 64 bits.
template <std::uint64_t Base, std::size_t Count>
constexpr std::array<std::uint64_t, Count> PowersOf() {
    std::array<std::uint64_t, Count> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n < Count; ++n) {
        powers[n] = powers[n - 1] * Base;
    }
    return powers;
}
constexpr auto kPowersOfFive = PowersOf<5, 28>();
constexpr auto kPowersOfTen = PowersOf<10, 20>();

// floor(numerator x 2^shift / denominator), which must fit 64 bits, and
// the rest against one half of the last place: the exact step of both
// decimal conversions.
struct ExactQuotient {
    std::uint64_t quotient;
    Rest rest;
};

ExactQuotient DivideExactly(BigInteger numerator, BigInteger denominator, long long shift) {
    if (shift >= 0) {
        numerator.ShiftLeft(static_cast<std::size_t>(shift));
    } else {
        denominator.ShiftLeft(static_cast<std::size_t>(-shift));
    }
    const std::uint64_t quotient = numerator.DivideSmallQuotient(denominator);
    if (numerator.IsZero()) {
        return {quotient, Rest::kNone};
    }
    numerator.ShiftLeft(1);
    const std::strong_ordering order = numerator <=> denominator;
    return {quotient, order < 0    ? Rest::kBelowHalf
                      : order == 0 ? Rest::kExactlyHalf
                                   : Rest::kAboveHalf};
}

// The same for a 128-bit numerator and a denominator of 2^shift (0 to 127).
ExactQuotient DivideExactly(Wide numerator, int shift) {
    const Wide aligned =
        shift >= 64 ? ShiftRightJam(numerator, shift - 64) : ShiftLeft(numerator, 64 - shift);
    return {aligned.high, RestOf(aligned.low)};
}

// Beyond the first this many significant digits a number's place among the
// Values and their midpoints is set. A Value has at most 11514 significant
// digits, a midpoint between two at most 11515: an odd multiple m x 2^-k
// has the digits of m x 5^k, and that many are reached only near the
// smallest normal value: by the midpoints m x 2^-16446 from m =
// 5486668102821654497 (about 0.59 x 2^-16382, among the larger denormals)
// through the lowest normal binade to 2^-16381, and by those m x 2^-16445
// of the next binade from m = 27433340514108272483 (about 1.49 x 2^-16381)
// to 2^-16380. Any further non-zero digit can stand in for all of them.
constexpr std::size_t kKeptDigits = 11600;

} // namespace

Value Value::FromBinary(bool negative, std::uint64_t significand, long long binaryExponent) {
    if (significand == 0) {
        return Zero(negative);
    }
    // Far outside the range either way; the clamp keeps the sums below exact.
    binaryExponent = std::clamp(binaryExponent, -20'000LL, 20'000LL);
    return Round(negative, {significand, 0}, binaryExponent - 64);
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
    return Round(negative, Multiply64(x.significand, y.significand), x.exponent + y.exponent);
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
    const std::uint64_t fraction = DivideWide(remainder, y.significand, remainder);
    // 1.fraction as 128 bits, with the remainder as the sticky bit.
    const Wide quotient{kIntegerBit | (fraction >> 1),
                        (fraction << 63) | (remainder != 0 ? 1U : 0U)};
    return Round(negative, quotient, x.exponent - y.exponent - (doubled ? 1 : 0) - 127);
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
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
        throw std::invalid_argument("FromDecimal takes decimal digits only");
    }
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) {
        return Zero(negative);
    }
    // The number lies in [10^(size - 1 + exponent), 10^(size + exponent)):
    // the smallest denormal is above 10^-4951, the largest value below 10^4933.
    // The exponent is checked alone first, so that the sums cannot overflow.
    if (exponent >= 4933) {
        return std::nullopt;
    }
    const auto size = static_cast<long long>(digits.size());
    if (size + exponent <= -4951) {
        return std::nullopt;
    }
    if (size - 1 + exponent >= 4933) {
        return std::nullopt;
    }
    std::string kept;
    if (digits.size() > kKeptDigits) {
        const bool dropsAny = digits.find_first_not_of('0', kKeptDigits) != std::string_view::npos;
        kept.assign(digits.substr(0, kKeptDigits));
        if (dropsAny) {
            kept += '1';
        }
        exponent += size - static_cast<long long>(kept.size());
        digits = kept;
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
    const Value rounded = Pack(negative, q.quotient, q.rest, lastBit);
    if (rounded.IsInfinite()) {
        return std::nullopt;
    }
    return rounded;
}

Value::Decimal Value::ToDecimal(int count) const {
    count = std::clamp(count, 1, 18);
    Decimal result;
    result.count = count;
    if (Classify() == Class::kZero || !IsFinite()) {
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
    ExactQuotient q{};
    if (k >= 0 && k < static_cast<long long>(kPowersOfFive.size()) && shift <= 0 && shift > -128) {
        // The common case, in 128 bits.
        q = DivideExactly(Multiply64(u.significand, kPowersOfFive[static_cast<std::size_t>(k)]),
                          static_cast<int>(-shift));
    } else {
        BigInteger numerator(u.significand);
        BigInteger denominator(1);
        if (k >= 0) {
            numerator.MultiplyByPowerOfFive(k);
        } else {
            denominator.MultiplyByPowerOfFive(-k);
        }
        q = DivideExactly(std::move(numerator), std::move(denominator), shift);
    }
    const std::uint64_t limit = kPowersOfTen[static_cast<std::size_t>(count)];
    if (q.quotient >= limit) {
        // One digit too many: it joins the rest that is rounded away.
        const auto last = static_cast<int>(q.quotient % 10);
        q.quotient /= 10;
        ++decimalExponent;
        q.rest = RestWithDroppedDigit(last, q.rest);
    }
    if (RoundsUp(q.rest, (q.quotient & 1U) != 0) && ++q.quotient == limit) {
        q.quotient = limit / 10;
        ++decimalExponent;
    }
    for (int i = count; i-- > 0;) {
        result.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + q.quotient % 10);
        q.quotient /= 10;
    }
    result.exponent = static_cast<int>(decimalExponent);
    return result;
}

} // namespace codecalc
