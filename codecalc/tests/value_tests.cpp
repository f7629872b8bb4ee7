// codecalc's Value on its own, the same on every processor: which NaN an
// operation gives, the edges of FromDecimal and ToDecimal, and ParseValue
// against the reading rule written the slow way (reading_rule.h).
#include "capacitance.h"
#include "case_name.h"
#include "reading_rule.h"
#include "values.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace codecalc {
namespace {

constexpr Value Bits(std::uint16_t signAndExponent, std::uint64_t significand) {
    return Value::FromEncoding(signAndExponent, significand);
}

// ---------------------------------------------------------------- NaN results

struct NaNCase {
    const char* name;
    Value a;
    Value b;
    Value result; // of every operation, in either order
};

void PrintTo(const NaNCase& c, std::ostream* out) {
    *out << c.name;
}

class NaNResult : public testing::TestWithParam<NaNCase> {};

TEST_P(NaNResult, IsTheOneTheX87Picks) {
    const NaNCase& c = GetParam();
    for (const auto& [x, y] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        for (const Value result : {x + y, x - y, x * y, x / y}) {
            EXPECT_TRUE(result.SameBits(c.result))
                << testing::PrintToString(x) << " and " << testing::PrintToString(y) << " gave "
                << testing::PrintToString(result);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, NaNResult,
    testing::Values(
        // A signaling and a quiet NaN: the quiet one, whatever the payloads.
        NaNCase{"quiet_wins_over_a_signaling_nan_of_larger_payload",
                Bits(0x7FFF, 0xBFFFFFFFFFFFFFFF), Bits(0x7FFF, 0xC000000000000001),
                Bits(0x7FFF, 0xC000000000000001)},
        NaNCase{"quiet_wins_over_a_signaling_nan_of_smaller_payload",
                Bits(0xFFFF, 0x8000000000000001), Bits(0x7FFF, 0xC000000000000007),
                Bits(0x7FFF, 0xC000000000000007)},
        // Two of one kind: the larger significand, quieted.
        NaNCase{"larger_of_two_quiet_nans", Bits(0xFFFF, 0xC000000000000009),
                Bits(0x7FFF, 0xC000000000000002), Bits(0xFFFF, 0xC000000000000009)},
        NaNCase{"larger_of_two_signaling_nans_quieted", Bits(0x7FFF, 0x8000000000000009),
                Bits(0xFFFF, 0x8000000000000003), Bits(0x7FFF, 0xC000000000000009)},
        // Equal significands: the positive one.
        NaNCase{"positive_of_two_equal_quiet_nans", Bits(0xFFFF, 0xC000000000000005),
                Bits(0x7FFF, 0xC000000000000005), Bits(0x7FFF, 0xC000000000000005)},
        NaNCase{"positive_of_two_equal_signaling_nans", Bits(0xFFFF, 0x8000000000000005),
                Bits(0x7FFF, 0x8000000000000005), Bits(0x7FFF, 0xC000000000000005)},
        // One NaN: itself, quieted, sign and payload kept.
        NaNCase{"signaling_nan_and_a_number", Bits(0xFFFF, 0x8000000000000005), 1,
                Bits(0xFFFF, 0xC000000000000005)},
        NaNCase{"quiet_nan_and_infinity", Bits(0xFFFF, 0xC000000000000005),
                std::numeric_limits<Value>::infinity(), Bits(0xFFFF, 0xC000000000000005)},
        // An invalid encoding: the default NaN, whatever the other operand.
        NaNCase{"unnormal_and_a_nan", Bits(0x3FFF, 0x4000000000000000),
                Bits(0x7FFF, 0xC000000000000005), Bits(0xFFFF, 0xC000000000000000)},
        NaNCase{"pseudo_nan_and_a_signaling_nan", Bits(0x7FFF, 0x4000000000000001),
                Bits(0x7FFF, 0x8000000000000001), Bits(0xFFFF, 0xC000000000000000)}),
    testsupport::CaseName());

// ---------------------------------------------------------------- FromDecimal

TEST(FromDecimal, TakesEveryExponentWithoutOverflowingOnTheWay) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    for (const long long exponent : {kMax, kMax - 1, kMin, kMin + 1}) {
        SCOPED_TRACE(exponent);
        for (const char* digits : {"12", "1", "000123"}) {
            EXPECT_EQ(Value::FromDecimal(digits, exponent), std::nullopt);
        }
        EXPECT_TRUE(Value::FromDecimal("000", exponent)->SameBits(0));
    }
    // Many digits and an exponent that takes them back into the range.
    EXPECT_EQ(Value::FromDecimal("1" + std::string(30000, '0'), -30000), 1);
}

TEST(FromDecimal, RefusesAnythingButDigits) {
    const std::string refused[] = {"1x", "x",   " 1",  "-1",
                                   "+1", "1.5", "1e3", std::string("1\0", 2)};
    for (const std::string& digits : refused) {
        SCOPED_TRACE(digits);
        EXPECT_THROW((void)Value::FromDecimal(digits, 0), std::invalid_argument);
    }
}

// The ends of the range: a number above the largest value but below the
// midpoint to 2^16384 rounds down to it, as the C library reads it; from
// the midpoint on (a tie goes to the even 2^16384) nothing reads. Below the
// smallest denormal nothing reads, not even from half of it.
struct RangeEndCase {
    const char* name;
    const char* digits;
    long long exponent;
    std::optional<Value> value;
};

void PrintTo(const RangeEndCase& c, std::ostream* out) {
    *out << c.name;
}

class FromDecimalAtTheEnds : public testing::TestWithParam<RangeEndCase> {};

TEST_P(FromDecimalAtTheEnds, RoundsToTheLastValueOrGivesNone) {
    const RangeEndCase& c = GetParam();
    const std::optional<Value> read = Value::FromDecimal(c.digits, c.exponent);
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (c.value) {
        EXPECT_TRUE(read->SameBits(*c.value)) << testing::PrintToString(*read);
    }
}

// The largest value is 1.18973149535723176502126...E4932, the midpoint above
// it 1.18973149535723176505351...E4932, the smallest denormal
// 3.64519953188247460252840...E-4951.
INSTANTIATE_TEST_SUITE_P(
    Range, FromDecimalAtTheEnds,
    testing::Values(RangeEndCase{"just_below_the_largest_value", "118973149535723176502", 4912,
                                 std::numeric_limits<Value>::max()},
                    RangeEndCase{"above_the_largest_value_rounds_down_to_it",
                                 "1189731495357231765035", 4911, std::numeric_limits<Value>::max()},
                    RangeEndCase{"just_below_the_midpoint_rounds_down", "11897314953572317650535",
                                 4910, std::numeric_limits<Value>::max()},
                    RangeEndCase{"just_above_the_midpoint_is_none", "11897314953572317650536", 4910,
                                 std::nullopt},
                    RangeEndCase{"just_above_the_smallest_denormal", "36451995318824746026", -4970,
                                 std::numeric_limits<Value>::denorm_min()},
                    RangeEndCase{"just_below_the_smallest_denormal_is_none", "36451995318824746025",
                                 -4970, std::nullopt},
                    RangeEndCase{"half_of_the_smallest_denormal_is_none", "18225997659412373013",
                                 -4970, std::nullopt}),
    testsupport::CaseName());

// 1 + 2^-64, exactly halfway between 1 and the next value, is decided by
// digits far beyond those that FromDecimal works with.
TEST(FromDecimal, DigitsFarBeyondTheKeptOnesStillDecideTheRounding) {
    const std::string midpoint =
        "10000000000000000000542101086242752217003726400434970855712890625";
    const auto exponent = -static_cast<long long>(midpoint.size() - 1);
    const Value one = 1;
    const Value next = Bits(0x3FFF, 0x8000000000000001);
    const std::string zeros(20000, '0');
    const auto read = [](const std::string& digits, long long e) {
        return Value::FromDecimal(digits, e).value_or(std::numeric_limits<Value>::quiet_NaN());
    };
    EXPECT_TRUE(read(midpoint, exponent).SameBits(one)); // ties to even
    EXPECT_TRUE(read(midpoint + zeros, exponent - 20000).SameBits(one));
    EXPECT_TRUE(read(midpoint + zeros + "1", exponent - 20001).SameBits(next));
    std::string below = midpoint;
    below.back() = '4';
    EXPECT_TRUE(read(below + std::string(20000, '9'), exponent - 20000).SameBits(one));
}

// ---------------------------------------------------------------- ToDecimal

TEST(ToDecimal, OfAnEncodingWithoutDigitsGivesZeros) {
    for (const Value v : {Bits(0x3FFF, 0), Bits(0x7FFF, 0), std::numeric_limits<Value>::quiet_NaN(),
                          std::numeric_limits<Value>::infinity()}) {
        SCOPED_TRACE(testing::PrintToString(v));
        const Value::Decimal d = v.ToDecimal(18);
        EXPECT_EQ(std::string(d.digits.data(), 18), std::string(18, '0'));
        EXPECT_EQ(d.exponent, 0);
    }
}

// ---------------------------------------------------------------- ParseValue

// ParseValue's bits against the rule's, or both none.
void ExpectTheRule(const std::string& text, bool negative, const std::string& integerDigits,
                   const std::string& fractionDigits, long long exponent) {
    const std::optional<Value> rule =
        readingrule::Read(negative, integerDigits, fractionDigits, exponent);
    const std::optional<Value> read = TryParseValue(text, '.');
    ASSERT_EQ(read.has_value(), rule.has_value()) << text;
    if (rule) {
        EXPECT_TRUE(read->SameBits(*rule)) << text << ": " << testing::PrintToString(*read)
                                           << ", the rule gives " << testing::PrintToString(*rule);
    }
}

struct RuleCase {
    const char* name;
    const char* integerDigits;
    const char* fractionDigits;
    long long exponent;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseTheRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ParseTheRule, GivesTheRulesBits) {
    const RuleCase& c = GetParam();
    const std::string text =
        std::string(c.integerDigits) + '.' + c.fractionDigits + 'E' + std::to_string(c.exponent);
    ExpectTheRule(text, false, c.integerDigits, c.fractionDigits, c.exponent);
}

// Where the mantissa passes 2^64 and stops being exact, and the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    Edges, ParseTheRule,
    testing::Values(RuleCase{"largest_64_bit_mantissa", "18446744073709551615", "", 0},
                    RuleCase{"mantissa_of_2_to_the_64", "18446744073709551616", "", -3},
                    RuleCase{"mantissa_just_beyond_64_bits", "1844674407370955161", "7", 5},
                    RuleCase{"mantissa_beyond_64_bits_by_a_digit", "184467440737095516", "159",
                             -12},
                    RuleCase{"twenty_nines", "99999999999999999999", "", -20},
                    RuleCase{"long_mantissa", "1234567890123", "4567890123456789012345", -40},
                    RuleCase{"nineteen_digits_in_the_fraction", "0", "1234567890123456789", 0},
                    RuleCase{"top_of_the_range", "1", "", 4932},
                    RuleCase{"beyond_the_range", "1", "", 4933},
                    RuleCase{"mantissa_times_the_largest_power", "11", "9", 4931},
                    RuleCase{"lowest_normal_power", "9", "", -4931},
                    RuleCase{"first_exact_scaling", "9", "", -4932},
                    RuleCase{"below_the_smallest_denormal", "1", "", -4952}),
    testsupport::CaseName());

// Every text of up to five characters from those that matter to the
// grammar, with either separator: accepted or refused as the rule's grammar
// table says, and the same bits.
TEST(ParseValue, FollowsTheRulesGrammarOnEveryShortText) {
    constexpr std::string_view kAlphabet = " +-059.,eEx";
    for (const char separator : {'.', ','}) {
        std::string text;
        const auto visit = [&](const auto& self, std::size_t length) -> void {
            const std::optional<Value> rule = readingrule::ReadText(text, separator);
            const std::optional<Value> read = TryParseValue(text, separator);
            ASSERT_EQ(read.has_value(), rule.has_value()) << '"' << text << '"' << separator;
            if (rule) {
                ASSERT_TRUE(read->SameBits(*rule)) << '"' << text << '"' << separator;
            }
            if (length == 5) {
                return;
            }
            for (const char c : kAlphabet) {
                text.push_back(c);
                self(self, length + 1);
                text.pop_back();
            }
        };
        visit(visit, 0);
    }
}

// Texts as a technician types them, and longer ones: 1 to 25 digits, a
// fraction or not, an exponent or not, magnitudes from 10^-45 to 10^45.
TEST(ParseValue, GivesTheRulesBitsOnRandomTexts) {
    std::mt19937_64 random(21);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        const int count = between(0, 3) == 0 ? between(16, 25) : between(1, 15);
        for (int k = 0; k < count; ++k) {
            digits += static_cast<char>('0' + between(k == 0 ? 1 : 0, 9));
        }
        const auto point = static_cast<std::size_t>(between(0, count));
        const std::string integerDigits = digits.substr(0, point);
        const std::string fractionDigits = digits.substr(point);
        const bool withExponent = between(0, 1) == 0;
        const long long exponent = withExponent ? between(-45, 45) : 0;
        const bool negative = between(0, 1) == 0;
        std::string text = negative ? "-" : "";
        text += integerDigits;
        if (!fractionDigits.empty() || between(0, 1) == 0) {
            text += '.' + fractionDigits;
        }
        if (withExponent) {
            text += 'e' + std::to_string(exponent);
        }
        SCOPED_TRACE(text);
        ExpectTheRule(text, negative, integerDigits, fractionDigits, exponent);
    }
}

} // namespace
} // namespace codecalc
