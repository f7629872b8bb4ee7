/*
 * Exercises the calculator's core through its free functions: unit exponents read from labels,
 * powers of ten, unit changes, three-character capacitor codes, parsing and formatting. A number
 * usually enters as a code or a text, becomes a Value, may pass through Rescale and leaves through
 * FormatValue. Results are therefore compared at three strengths: as shown text, which hides the
 * last bits; with ==, which ignores the sign of zero; and with SameBits, which pins the encoding.
 * Tables of rows drive the parameterised suites, where one TEST_P body runs once per row. Refused
 * input must raise ConversionError and a result beyond the range OverflowError, mostly with the
 * exact message. No test depends on another having run.
 */
#include "capacitance.h"
#include "case_name.h"
#include "values.h"

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace codecalc {
namespace {

// Characters, not bytes: "µ" counts once.
std::size_t CodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // In UTF-8 a continuation byte has the form 10xxxxxx, so masking with 0xC0 and comparing
        // with 0x80 leaves the first byte of a character to be counted. For the bytes C2 B5 46
        // ("µF") the result is 2.
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }
    return count;
}

// Makes a code usable as a GoogleTest parameter name, which may hold letters, digits and
// underscores and must not be empty. "1 5" becomes "1_5" and " 45" becomes "_45". Different texts
// can collapse to one name ("1 5" and "1-5"), while names within one instantiation must differ.
std::string Name(std::string text) {
    std::string name;
    for (const char c : text) {
        // The cast matters: std::isalnum is undefined for a negative argument other than EOF,
        // which a plain char above 0x7F can be.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name.empty() ? "empty" : name;
}

// ---------------------------------------------------------------- unit labels

TEST(UnitLabels, CarryTheirExponentsInTheirLastThreeCharacters) {
    // Both arrays run parallel to kUnitLabels, from farad down to picofarad. The loop's bound is
    // the size of kUnitLabels, so a new label needs an entry at the same index in each array.
    const Exponent expected[] = {0, -3, -6, -9, -12};
    // Lengths in characters, blank run included. The micro label has 93 of them but more bytes
    // than that, since its first character takes two.
    const std::size_t lengths[] = {104, 97, 93, 94, 94};
    for (std::size_t i = 0; i < kUnitLabels.size(); ++i) {
        SCOPED_TRACE(kUnitLabels[i]);
        EXPECT_EQ(UnitExponent(kUnitLabels[i]), expected[i]);
        EXPECT_EQ(CodePoints(kUnitLabels[i]), lengths[i]);
    }
}

// What the list shows of each label, and what a screen reader reads.
TEST(UnitLabels, ShowTheirHeadBeforeTheBlankRun) {
    // The micro text is split after \xB5 because a hexadecimal escape takes in as many hex digits
    // as follow it, and F is one: written together, "\xB5F" would be a single escape too large for
    // a char. The compiler joins the two literals again.
    const std::string_view words[] = {"F (Faradio)", "mF (mili Faradio) (10^-3 F)",
                                      "\xC2\xB5"
                                      "F (micro Faradio) (10^-6 F)",
                                      "nF (nano Faradio) (10^-9 F)",
                                      "pF (pico Faradio) (10^-12 F)"};
    for (std::size_t i = 0; i < kUnitLabels.size(); ++i) {
        SCOPED_TRACE(kUnitLabels[i]);
        EXPECT_EQ(UnitLabelWords(kUnitLabels[i]), words[i]);
    }
    // Without a blank run to cut at, the label comes back whole, and an empty one stays empty.
    EXPECT_EQ(UnitLabelWords("a label without a run"), "a label without a run");
    EXPECT_EQ(UnitLabelWords(""), "");
}

TEST(UnitLabels, WriteTheMicroUnitWithTheMicroSign) {
    // The three bytes taken here are the two of the micro sign (U+00B5) and the F. Greek mu
    // (U+03BC) looks the same but has other bytes, so a text comparison would treat the two labels
    // as different.
    EXPECT_EQ(kUnitLabels[2].substr(0, 3), "\xC2\xB5"
                                           "F");
    EXPECT_EQ(kUnitLabels[2].find("\xCE\xBC"), std::string_view::npos); // Greek mu
}

TEST(UnitExponent, IsReadFromTheTextNotThePosition) {
    struct Read {
        const char* label;
        Exponent exponent;
    };
    // What counts is the last three characters: "+07" gives 7, so a plus sign and a leading zero
    // are accepted, and "-12" shows that nothing need stand before them.
    const Read read[] = {
        {"anything x10^+07", 7},
        {"-12", -12},
        // The edges of the signed 8-bit range that three characters can
        // write: its top, and -99 (its bottom, -128, would need four).
        {"x10^127", 127},
        {"x10^-99", -99},
    };
    for (const Read& c : read) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UnitExponent(c.label), c.exponent);
    }
    // The three characters read here are "abc", "999", "128", "1.5" and "12 ". The last two show
    // that reading must use up the whole field: a parser that stopped at the first non-digit would
    // return 1 and 12.
    const char* const refused[] = {
        "x10^abc",
        "999",     // beyond a signed 8-bit exponent
        "x10^128", // just beyond it
        // A non-digit fails even where the digits alone would be in range.
        "x10^1.5",
        "x10^12 ",
    };
    for (const char* label : refused) {
        SCOPED_TRACE(label);
        EXPECT_THROW((void)UnitExponent(label), ConversionError);
    }
}

// ---------------------------------------------------------------- PowerOfTen

TEST(PowerOfTen, IsExactForPositivePowersUpTo27) {
    // Repeated multiplication is a valid reference up to 27 because 10^n is 5^n x 2^n and the
    // power of two goes into the exponent. 5^27 is about 7.5 x 10^18 and fits the 64-bit
    // significand; 5^28 is about 3.7 x 10^19 and does not. The product formed after the last
    // comparison, 10^28, may thus be rounded, but nothing reads it.
    Value exact = 1;
    for (int n = 0; n <= 27; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PowerOfTen(n), exact);
        exact *= 10;
    }
}

TEST(PowerOfTen, NegativePowersAreTheRoundedReciprocal) {
    // The rule is 1 divided by the positive power as PowerOfTen returns it. For 300 and 4000 that
    // power is already rounded, so the result need not be the Value nearest to 10^-n; the test
    // pins the reciprocal, not the nearest value.
    for (const int n : {1, 3, 12, 27, 300, 4000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PowerOfTen(-n), 1 / PowerOfTen(n));
    }
    // Not a repeated division: 10^-12 is 1 / 10^12 rounded once.
    EXPECT_EQ(PowerOfTen(-12), 1 / Value(1'000'000'000'000));
}

TEST(PowerOfTen, ReachesTheTopOfTheRangeWithoutOverflowingOnTheWay) {
    // 10^4932 is the last finite power, the largest Value being about 1.19 x 10^4932. Repeated
    // squaring that formed one square more than it uses would fail here: 10^4096 is in range, its
    // square 10^8192 is not.
    EXPECT_TRUE(PowerOfTen(4931).IsFinite());
    EXPECT_TRUE(PowerOfTen(4932).IsFinite());
    // 10^-4932 is below the smallest normal value, about 3.36 x 10^-4932, and so a denormal, but
    // it must not be flushed to zero.
    EXPECT_GT(PowerOfTen(-4932), 0);
}

TEST(PowerOfTen, OverflowsBeyondTheExtendedRange) {
    // Negative powers raise too: -4933 needs the reciprocal of 10^4933, which is out of range,
    // although 10^-4933 itself would fit as a denormal and ParseValue does read "1E-4933". The
    // smallest int is listed because its magnitude does not fit an int, so negating it in that
    // type would overflow.
    for (const int n : {4933, 5000, -4933, -8192, std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(n);
        try {
            (void)PowerOfTen(n);
            // Reached when nothing was thrown. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "no overflow";
        } catch (const OverflowError& error) {
            EXPECT_STREQ(error.what(), "Floating point overflow");
        }
    }
}

// ---------------------------------------------------------------- Rescale

struct RescaleCase {
    const char* name;
    Value value;
    // Powers of ten of the two units: value counts units of 10^from, text counts units of 10^to.
    // From -3 to -6 the factor is 10^(-3 - -6) = 1000.
    Exponent from;
    Exponent to;
    const char* text;
};

class RescaleText : public testing::TestWithParam<RescaleCase> {};

TEST_P(RescaleText, FormatsAsExpected) {
    const RescaleCase& c = GetParam();
    EXPECT_EQ(FormatValue(Rescale(c.value, c.from, c.to), '.'), c.text);
}

// The last two rows leave the fixed form: 10^30 pF is 10^18 F and 100000 F is 10^17 pF, both with
// more than 15 digits before the separator, so FormatValue writes them with an exponent.
INSTANTIATE_TEST_SUITE_P(
    Units, RescaleText,
    testing::Values(RescaleCase{"mF_to_uF", 1, -3, -6, "1000.000000000000"},
                    RescaleCase{"uF_to_pF", 1000, -6, -12, "1000000000.000000000000"},
                    RescaleCase{"uF_to_mF", 1000, -6, -3, "1.000000000000"},
                    RescaleCase{"F_to_pF", 1, 0, -12, "1000000000000.000000000000"},
                    RescaleCase{"pF_to_uF", 100000, -12, -6, "0.100000000000"},
                    RescaleCase{"pF_to_mF", 100000, -12, -3, "0.000100000000"},
                    RescaleCase{"pF_to_F_beyond_the_fixed_form", Decimal("1e30"), -12, 0, "1E18"},
                    RescaleCase{"F_to_pF_to_scientific", 100000, 0, -12, "1E17"}),
    testsupport::CaseName());

// Going to a larger unit multiplies by a rounded negative power of ten instead of dividing by the
// exact positive one. Values just below 1 are 2^-64 apart, so 1 - 2^-64 is the nearest neighbour
// of 1. Replacing the product by a division would pass the text table above and fail here.
TEST(Rescale, FollowsTheReciprocalRuleToTheBit) {
    // 1000 times the rounded reciprocal of 1000 is one ulp below 1; the text hides it.
    EXPECT_TRUE(Rescale(1000, -6, -3).SameBits(1 - PowerOfTwo(-64)));
    // In the other direction the factor 10^3 is exact, and so is the product.
    EXPECT_TRUE(Rescale(1, -3, -6).SameBits(1000));
}

TEST(Rescale, ToTheSameUnitIsExact) {
    const Exponent exponents[] = {0, -3, -12};
    // The extremes rule out a detour through another unit: 1e-4940 is a denormal that would lose
    // bits or vanish when scaled down by 10^12, and 1e4931 would overflow when scaled up by it.
    for (const Value x : {Decimal("0.1"), Decimal("-3.3"), Decimal("1e-4940"), Decimal("1e4931")}) {
        for (const Exponent e : exponents) {
            EXPECT_TRUE(Rescale(x, e, e).SameBits(x));
        }
    }
}

TEST(Rescale, FaradToPicofaradAndBackGivesOne) {
    // 10^12 is exact but its reciprocal is rounded, so the way back may miss 1 in the last place.
    // The comparison is therefore made on the text, not on the bits.
    const Value back = Rescale(Rescale(1, 0, -12), -12, 0);
    EXPECT_EQ(FormatValue(back, '.'), "1.000000000000");
}

TEST(Rescale, OverflowRaisesAndUnderflowIsSilent) {
    // 10^4931 x 10^12 is 10^4943, far above the largest Value. The negative row checks that the
    // test for overflow looks at the magnitude and does not let negative infinity through.
    EXPECT_THROW((void)Rescale(ParseValue("1E4931", '.'), 0, -12), OverflowError);
    EXPECT_THROW((void)Rescale(Decimal("-1e4931"), 0, -12), OverflowError);
    // 10^-4930 x 10^-12 is 10^-4942, below the normal range. Unlike overflow this raises nothing,
    // and the bounds below accept a result that has lost bits.
    const Value tiny = Rescale(Decimal("1e-4930"), -12, 0);
    EXPECT_GE(tiny, 0);
    EXPECT_LT(tiny, std::numeric_limits<Value>::min()); // denormal or zero
    EXPECT_EQ(FormatValue(tiny, '.'), "0.000000000000");
}

// ---------------------------------------------------------------- DecodeCapacitorCode

struct DecodeCase {
    const char* code;
    Exponent unit;
    const char* text;
};

class DecodeValid : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeValid, GivesPicofaradsShownInTheUnit) {
    const DecodeCase& c = GetParam();
    // The decoder answers in picofarads whatever unit is to be shown; the change of unit is a
    // separate step, so a failing row may come from either of them or from the formatting.
    const Value pF = DecodeCapacitorCode(c.code);
    EXPECT_EQ(FormatValue(Rescale(pF, kPicofaradExponent, c.unit), '.'), c.text);
}

// The first two characters are the significand, the third picks the power of ten: "473" is 47 x
// 10^3 pF, or 47 nF. A blank beside a significant digit is dropped and does not stand for a zero:
// "1 5" is 1 x 10^5, not 10 x 10^5, and " 45" is 4 x 10^5. "228" is 22 x 0.01 = 0.22 pF, shown as
// 0.000220 nF.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeValid,
    testing::Values(
        DecodeCase{"104", -12, "100000.000000000000"}, DecodeCase{"104", -6, "0.100000000000"},
        DecodeCase{"104", -3, "0.000100000000"}, DecodeCase{"473", -9, "47.000000000000"},
        DecodeCase{"220", -12, "22.000000000000"}, DecodeCase{"100", -12, "10.000000000000"},
        DecodeCase{"010", -12, "1.000000000000"}, DecodeCase{"000", -12, "0.000000000000"},
        DecodeCase{"1 5", -12, "100000.000000000000"},
        DecodeCase{" 45", -12, "400000.000000000000"}, DecodeCase{"4 3", -9, "4.000000000000"},
        DecodeCase{"337", -6, "330.000000000000"}, DecodeCase{"107", 0, "0.000100000000"},
        // Multipliers 8 and 9 are the marking code's x0.01 and x0.1.
        DecodeCase{"109", -12, "1.000000000000"}, DecodeCase{"479", -12, "4.700000000000"},
        DecodeCase{"999", -12, "9.900000000000"}, DecodeCase{"478", -12, "0.470000000000"},
        DecodeCase{"228", -9, "0.000220000000"}),
    [](const auto& testCase) {
        // The same code appears with several units, so the unit has to be part of the name to keep
        // it unique. It is negated because a minus sign is not allowed there: "104" at -6 becomes
        // "104_in_6".
        return Name(testCase.param.code) + "_in_" + std::to_string(-testCase.param.unit);
    });

TEST(DecodeCapacitorCode, ComputesTheMultiplierWithPowerOfTen) {
    EXPECT_EQ(DecodeCapacitorCode("104"), 100000);
    // Equality here reaches the last bit. The expected value is a product with the rounded 10^-1,
    // which need not equal 9.9 rounded once, so dividing by 10 in the decoder could break this
    // line.
    EXPECT_EQ(DecodeCapacitorCode("999"), PowerOfTen(-1) * 99);
    EXPECT_EQ(DecodeCapacitorCode("228"), PowerOfTen(-2) * 22);
}

struct DecodeFailure {
    const char* name;
    const char* code;
    const char* message;
};

class DecodeInvalid : public testing::TestWithParam<DecodeFailure> {};

TEST_P(DecodeInvalid, RaisesAConversionError) {
    const DecodeFailure& c = GetParam();
    try {
        (void)DecodeCapacitorCode(c.code);
        ADD_FAILURE() << "decoded";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The message shows which part failed and in what order they are read. The significand goes first,
// with its two characters and the floating point wording; the multiplier follows with its one
// character and the integer wording. With three blanks both parts are bad, and the significand is
// the one reported. "12" has no third character, hence the empty quotes.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeInvalid,
    testing::Values(
        DecodeFailure{"all_blank", "   ", "'  ' is not a valid floating point value"},
        DecodeFailure{"multiplier_blank", "10 ", "' ' is not a valid integer value"},
        DecodeFailure{"significand_blank", "  5", "'  ' is not a valid floating point value"},
        DecodeFailure{"third_blank_after_two", "12 ", "' ' is not a valid integer value"},
        DecodeFailure{"too_short", "12", "'' is not a valid integer value"},
        DecodeFailure{"empty", "", "'' is not a valid floating point value"}),
    testsupport::CaseName());

// ---------------------------------------------------------------- ParseValue

struct ParseCase {
    const char* name;
    const char* text;
    char separator;
    Value expected;
};

class ParseValid : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseValid, ReadsTheNumber) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseValue(c.text, c.separator), c.expected);
    // The optional is compared with a plain Value, so an empty one counts as unequal and fails.
    // Both entry points must agree on each row.
    EXPECT_EQ(TryParseValue(c.text, c.separator), c.expected);
}

// "0.125" is expected as 125 x 10^-3: the digits form one integer that is scaled by one power of
// ten, and the product with the rounded 10^-3 is what must match. "0E99999" shows that a zero
// mantissa settles the result before the exponent can put it out of range.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseValid,
    testing::Values(ParseCase{"blanks_around", "  12.5  ", '.', Decimal("12.5")},
                    ParseCase{"negative", "-3", '.', -3},
                    ParseCase{"plus_and_no_integer_digits", "+.5", '.', Decimal("0.5")},
                    ParseCase{"exponent", "1E3", '.', 1000},
                    ParseCase{"small_exponent", "1e-2", '.', PowerOfTen(-2)},
                    ParseCase{"lone_separator", ".", '.', 0},
                    ParseCase{"trailing_separator", "4.", '.', 4},
                    ParseCase{"blanks_after_the_exponent", "1E3  ", '.', 1000},
                    ParseCase{"empty_exponent", "7E", '.', 7},
                    ParseCase{"signed_empty_exponent", "7e+", '.', 7},
                    // The exponent marker without digits, signed or not: exponent 0.
                    ParseCase{"marker_without_digits", "1e", '.', 1},
                    ParseCase{"marker_and_minus_without_digits", "1E-", '.', 1},
                    ParseCase{"marker_after_the_separator", "1.e", '.', 1},
                    ParseCase{"marker_after_the_comma_separator", "1,E", ',', 1},
                    ParseCase{"marker_after_a_lone_separator", ".e", '.', 0},
                    ParseCase{"marker_and_blanks", " 2.5e  ", '.', Decimal("2.5")},
                    ParseCase{"negative_with_marker_and_minus", "-3E-", '.', -3},
                    ParseCase{"comma_separator", "1,5", ',', Decimal("1.5")},
                    ParseCase{"fraction_is_scaled", "0.125", '.', 125 * PowerOfTen(-3)},
                    ParseCase{"top_of_the_range", "1E4931", '.', PowerOfTen(4931)},
                    ParseCase{"zero_with_a_huge_exponent", "0E99999", '.', 0},
                    ParseCase{"formatted_text", "100000.000000000000", '.', 100000},
                    ParseCase{"scientific_text", "1.5E20", '.', Decimal("1.5e20")}),
    testsupport::CaseName());

// Where the one power of ten of the scale is below the normal range
// (10^-4932 and smaller), the digits are scaled exactly and rounded once;
// the number itself may still be a normal value or a denormal. The expected
// encodings are the correctly rounded ones (as the C library reads them).
struct BelowOnePowerCase {
    const char* name;
    std::string text;
    Value correctlyRounded;
};

class ParseBelowOnePower : public testing::TestWithParam<BelowOnePowerCase> {};

TEST_P(ParseBelowOnePower, ReadsTheCorrectlyRoundedValue) {
    const BelowOnePowerCase& c = GetParam();
    // SameBits is stricter than == in that it also checks the sign of a zero, and it ties the row
    // to one encoding.
    EXPECT_TRUE(ParseValue(c.text, '.').SameBits(c.correctlyRounded))
        << testing::PrintToString(ParseValue(c.text, '.'));
}

// The scale is the written exponent less the number of fraction digits.
// "100000000000000000000E-4935" is 10^-4915, a normal value, although 10^-4935 is not. For
// "3E-4932", three times the rounded encoding of 10^-4932 would end in 07D0, while the correct one
// ends in 07D1. The row after it adds 10^-4951, less than half the denormal spacing of about 3.6 x
// 10^-4951, and lands on the same encoding, so the order of the two texts is not reversed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseBelowOnePower,
    testing::Values(
        BelowOnePowerCase{"normal_value_with_a_long_mantissa", "100000000000000000000E-4935",
                          Value::FromEncoding(0x0037, 0xD356B97DF16F5441)},
        BelowOnePowerCase{"denormal", "1E-4933", Value::FromEncoding(0x0000, 0x03CEA0C74B752265)},
        BelowOnePowerCase{"negative_denormal", "-2.5E-4940",
                          Value::FromEncoding(0x8000, 0x0000000FF7E2E3F5)},
        BelowOnePowerCase{"fraction_digits_alone", "0." + std::string(4939, '0') + "1",
                          Value::FromEncoding(0x0000, 0x0000000663278E62)},
        BelowOnePowerCase{"mantissa_beyond_64_bits", "123456789012345678901234567890E-4960",
                          Value::FromEncoding(0x0002, 0xEB023965EB691465)},
        BelowOnePowerCase{"smallest_normal", "3.3621031431120935063E-4932",
                          std::numeric_limits<Value>::min()},
        BelowOnePowerCase{"smallest_denormal", "3.6451995318824746026E-4951",
                          std::numeric_limits<Value>::denorm_min()},
        // 10^-4932 is itself a denormal that has lost bits: scaling by it
        // read "9E-4932" 35 units in the last place off.
        BelowOnePowerCase{"scale_of_exactly_minus_4932", "9E-4932",
                          Value::FromEncoding(0x0002, 0xAB52430843970BB9)},
        BelowOnePowerCase{"denormal_at_a_scale_of_minus_4932", "1E-4932",
                          Value::FromEncoding(0x0000, 0x261247C8F29357F0)},
        // ...and read "3E-4932" above a text that writes a larger number.
        BelowOnePowerCase{"three_at_a_scale_of_minus_4932", "3E-4932",
                          Value::FromEncoding(0x0000, 0x7236D75AD7BA07D1)},
        BelowOnePowerCase{"just_above_three_at_a_scale_of_minus_4932",
                          "3.0000000000000000001E-4932",
                          Value::FromEncoding(0x0000, 0x7236D75AD7BA07D1)}),
    testsupport::CaseName());

TEST(ParseValue, ADenormalFormatsAsZero) {
    EXPECT_EQ(FormatValue(ParseValue("1E-4933", '.'), '.'), "0.000000000000");
}

TEST(ParseValue, KeepsTheSignOfZero) {
    // SignBit is needed because -0 == 0 holds, so the table of parsed values could not tell them
    // apart.
    EXPECT_TRUE(ParseValue("-0", '.').SignBit());
    EXPECT_FALSE(ParseValue("0", '.').SignBit());
}

struct ParseFailure {
    const char* name;
    std::string text;
    char separator;
};

class ParseInvalid : public testing::TestWithParam<ParseFailure> {};

TEST_P(ParseInvalid, RaisesAConversionErrorNamingTheText) {
    const ParseFailure& c = GetParam();
    // The same refusal has two forms: TryParseValue returns no value, ParseValue throws and quotes
    // the text as it was given, blanks included.
    EXPECT_EQ(TryParseValue(c.text, c.separator), std::nullopt);
    try {
        (void)ParseValue(c.text, c.separator);
        ADD_FAILURE() << "parsed";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.what(), "'" + c.text + "' is not a valid floating point value");
    }
}

// Out-of-range numbers count as conversion errors here, not as OverflowError. "3.6E-4951" is
// refused although the smallest denormal, about 3.645 x 10^-4951, is close by: there is no
// rounding up to it. "9E99999999999" has an exponent too large for 32 bits, which must not wrap
// into the range. In the last row the number as a whole equals 1, but its mantissa alone, 10^5000,
// is beyond the largest Value, and the text is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInvalid,
    testing::Values(
        ParseFailure{"empty", "", '.'}, ParseFailure{"blanks_only", "   ", '.'},
        ParseFailure{"letters", "abc", '.'}, ParseFailure{"other_separator", "1,5", '.'},
        ParseFailure{"point_under_comma", "1.5", ','}, ParseFailure{"two_separators", "1.2.3", '.'},
        ParseFailure{"double_sign", "--1", '.'}, ParseFailure{"lone_sign", "-", '.'},
        ParseFailure{"exponent_only", "E5", '.'}, ParseFailure{"blank_inside", "1 2", '.'},
        // The marker needs a number before it, and takes one sign at most,
        // right after it.
        ParseFailure{"marker_alone", "e", '.'}, ParseFailure{"sign_and_marker", "-E", '.'},
        ParseFailure{"marker_and_sign_alone", "e-", '.'}, ParseFailure{"two_markers", "1ee", '.'},
        ParseFailure{"two_exponent_signs", "1e+-", '.'},
        ParseFailure{"blank_between_marker_and_digits", "1e 5", '.'},
        ParseFailure{"blank_before_the_marker", "1 e5", '.'},
        // What follows the exponent's digits: only blanks.
        ParseFailure{"separator_after_the_exponent", "1E2.5", '.'},
        ParseFailure{"second_exponent", "1E2E3", '.'},
        ParseFailure{"blank_inside_the_exponent", "1E2 3", '.'}, ParseFailure{"tab", "\t1", '.'},
        ParseFailure{"grouping", "1.000,5", ','}, ParseFailure{"trailing_letter", "12pF", '.'},
        ParseFailure{"beyond_the_range", "1E4933", '.'},
        ParseFailure{"far_beyond_the_range", "9E99999999999", '.'},
        ParseFailure{"below_the_range", "1E-4960", '.'},
        ParseFailure{"just_below_the_smallest_denormal", "3.6E-4951", '.'},
        ParseFailure{"beyond_the_range_with_a_long_mantissa", "100000000000000000000E4915", '.'},
        ParseFailure{"mantissa_of_thousands_of_digits", "1" + std::string(5000, '0') + "E-5000",
                     '.'}),
    testsupport::CaseName());

// A pasted text may hold a NUL; what() ends there, message() must not.
TEST(ParseValue, ErrorMessageKeepsAnEmbeddedNul) {
    using namespace std::string_literals;
    // The s suffix keeps all three characters, '1', NUL and 'x'. Built from a plain char pointer
    // the string would end after the '1', and the text would then be a valid number.
    const std::string text = "1\0x"s;
    try {
        (void)ParseValue(text, '.');
        ADD_FAILURE() << "parsed";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(), "'"s + text + "' is not a valid floating point value");
    }
}

// ---------------------------------------------------------------- FormatValue

struct FormatCase {
    const char* name;
    Value value;
    char separator;
    const char* text;
};

class FormatText : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatText, IsExact) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.value, c.separator), c.text);
}

// Fifteen significant digits are kept at most. 123456789012345 uses them up before the separator
// and is the longest fixed form here; 10^15 has sixteen integer digits and switches to the
// exponent form, where trailing zeros are dropped, while the fixed form pads to twelve decimals.
// 1234567890123456789 is cut after ...12345 and the 6 behind it rounds that up to ...12346.
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatText,
    testing::Values(FormatCase{"tenth", Decimal("0.1"), '.', "0.100000000000"},
                    FormatCase{"integer", 100000, '.', "100000.000000000000"},
                    FormatCase{"fraction", Decimal("123456.789"), '.', "123456.789000000000"},
                    FormatCase{"zero", 0, '.', "0.000000000000"},
                    FormatCase{"one_twentieth", Decimal("0.05"), '.', "0.050000000000"},
                    FormatCase{"negative", Decimal("-1.5"), '.', "-1.500000000000"},
                    FormatCase{"comma", Decimal("0.1"), ',', "0,100000000000"},
                    FormatCase{"scientific", Decimal("1e17"), '.', "1E17"},
                    FormatCase{"scientific_fraction", Decimal("1.5e20"), '.', "1.5E20"},
                    FormatCase{"scientific_comma", Decimal("1.5e20"), ',', "1,5E20"},
                    FormatCase{"scientific_negative", Decimal("-1.5e20"), '.', "-1.5E20"},
                    FormatCase{"largest_fixed", Decimal("123456789012345.0"), '.',
                               "123456789012345.000000000000"},
                    FormatCase{"first_scientific", Decimal("1e15"), '.', "1E15"},
                    FormatCase{"scientific_cut_at_15_digits", Decimal("1234567890123456789.0"), '.',
                               "1.23456789012346E18"},
                    FormatCase{"largest_value", std::numeric_limits<Value>::max(), '.',
                               "1.18973149535723E4932"}),
    testsupport::CaseName());

// Two roundings follow each other: first to 18 significant digits, then half up to the last digit
// shown. 0.12345678901249999995 becomes 0.123456789012500000, now an exact half of the twelfth
// decimal, and ends as ...013, where a single rounding would give ...012. With 44 as its last two
// digits the first step leaves ...499999 and the result stays ...012. Merging the steps, or
// changing the 18, breaks these rows.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatText,
    testing::Values(
        FormatCase{"rounds_up_into_the_last_decimal", Decimal("0.0000000000006"), '.',
                   "0.000000000001"},
        FormatCase{"half_rounds_up_into_the_last_decimal", Decimal("0.0000000000005"), '.',
                   "0.000000000001"},
        FormatCase{"below_half_of_the_last_decimal", Decimal("0.0000000000004"), '.',
                   "0.000000000000"},
        FormatCase{"too_small_for_any_digit", Decimal("0.00000000000004"), '.', "0.000000000000"},
        FormatCase{"carry_through_all_twelve_decimals", Decimal("0.9999999999995"), '.',
                   "1.000000000000"},
        FormatCase{"carry_into_the_integer_part", Decimal("9.9999999999996"), '.',
                   "10.000000000000"},
        FormatCase{"no_carry_below_half", Decimal("0.9999999999994"), '.', "0.999999999999"},
        FormatCase{"cut_at_15_significant_digits", Decimal("123.4567890123455"), '.',
                   "123.456789012346"},
        FormatCase{"fifteen_digits_and_fixed_decimals", Decimal("1234.56789012345678"), '.',
                   "1234.567890123460"},
        FormatCase{"carry_moves_e_from_15_to_16", Decimal("999999999999999.5"), '.', "1E15"},
        FormatCase{"no_carry_at_15_integer_digits", Decimal("999999999999999.4"), '.',
                   "999999999999999.000000000000"},
        FormatCase{"eighteen_digit_rounding_first", Decimal("0.1234567890124999999999"), '.',
                   "0.123456789013"},
        // Eighteen digits, not seventeen or nineteen: the 19th digit decides.
        FormatCase{"nineteenth_digit_5_rounds_up_to_the_next_step",
                   Decimal("0.12345678901249999955"), '.', "0.123456789013"},
        FormatCase{"nineteenth_digit_4_stays", Decimal("0.12345678901249999944"), '.',
                   "0.123456789012"},
        // Below the half of the last decimal, yet shown rounded up: the
        // first rounding makes it the half.
        FormatCase{"rounded_twice_not_to_the_nearest_decimal", Decimal("0.12345678901249999995"),
                   '.', "0.123456789013"},
        // Stored just below the half, read as the half after the first rounding.
        FormatCase{"typed_half_rounds_up", Decimal("1.0000000000015"), '.', "1.000000000002"},
        FormatCase{"round_up_stops_at_the_first_kept_digit", Decimal("0.0000000000015"), '.',
                   "0.000000000002"},
        FormatCase{"ulp_below_one", 1 - PowerOfTwo(-64), '.', "1.000000000000"},
        FormatCase{"ulp_below_a_tenth", Decimal("0.1") - PowerOfTwo(-67), '.', "0.100000000000"}),
    testsupport::CaseName());

// A minus sign can survive on a text of zeros: -4 x 10^-13 has its first digit in the thirteenth
// decimal, the one that decides the rounding, and keeps its sign. -4 x 10^-14 starts one place
// further down and loses it, as do -0 and the negative denormal.
INSTANTIATE_TEST_SUITE_P(
    SignsAndTinyValues, FormatText,
    testing::Values(
        FormatCase{"negative_rounding_away_keeps_its_sign", Decimal("-0.0000000000004"), '.',
                   "-0.000000000000"},
        FormatCase{"negative_too_small_has_no_sign", Decimal("-0.00000000000004"), '.',
                   "0.000000000000"},
        FormatCase{"negative_rounding_up", Decimal("-0.0000000000006"), '.', "-0.000000000001"},
        FormatCase{"negative_zero_has_no_sign", Decimal("-0.0"), '.', "0.000000000000"},
        FormatCase{"smallest_normal", std::numeric_limits<Value>::min(), '.', "0.000000000000"},
        FormatCase{"denormal", std::numeric_limits<Value>::denorm_min(), '.', "0.000000000000"},
        FormatCase{"negative_denormal", -std::numeric_limits<Value>::denorm_min(), '.',
                   "0.000000000000"}),
    testsupport::CaseName());

INSTANTIATE_TEST_SUITE_P(
    NotANumber, FormatText,
    testing::Values(FormatCase{"infinity", std::numeric_limits<Value>::infinity(), '.', "INF"},
                    FormatCase{"negative_infinity", -std::numeric_limits<Value>::infinity(), '.',
                               "-INF"},
                    FormatCase{"nan", std::numeric_limits<Value>::quiet_NaN(), '.', "NAN"}),
    testsupport::CaseName());

// An 80-bit pattern: the 64-bit significand with its explicit integer bit,
// then the sign and the 15-bit exponent.
Value FromBits(std::uint64_t significand, std::uint16_t signAndExponent) {
    // The argument order is the reverse of FromEncoding's. Both parameters are unsigned integers,
    // so a swapped call would still compile and quietly narrow the significand to 16 bits.
    return Value::FromEncoding(signAndExponent, significand);
}

// Patterns the fuzzer feeds that no arithmetic produces: the processor treats
// those without the integer bit as invalid, so they must read as NaN rather
// than reach the digit extraction (the C library prints them as "nan").
INSTANTIATE_TEST_SUITE_P(
    InvalidEncodings, FormatText,
    testing::Values(FormatCase{"unnormal", FromBits(0x4000000000000000, 0x3FFF), '.', "NAN"},
                    FormatCase{"pseudo_infinity", FromBits(0, 0x7FFF), '.', "NAN"},
                    FormatCase{"pseudo_nan", FromBits(0x4000000000000000, 0x7FFF), '.', "NAN"},
                    FormatCase{"pseudo_denormal", FromBits(0x8000000000000001, 0), '.',
                               "0.000000000000"}),
    testsupport::CaseName());

TEST(FormatValue, ReadsBackToTheSameText) {
    // Value(1) / 3 needs the explicit Value: 1 / 3 in int would be 0.
    for (const Value v : {Decimal("0.1"), Value(1) / 3, Value(2) / 3, Decimal("123456.789"),
                          Decimal("1e15"), Decimal("1.5e20"), Decimal("9.87654321e-7"),
                          Decimal("-42.125"), Decimal("1e4931"), Decimal("999999999999999.4")}) {
        SCOPED_TRACE(testing::PrintToString(v));
        for (const char separator : {'.', ','}) {
            const std::string text = FormatValue(v, separator);
            // The text is what must come back, not the Value. Formatting drops digits, as
            // 9.87654321e-7 becomes 0.000000987654, so the parsed number can differ from v;
            // formatting it again must change nothing more. The separator has to be the same in
            // the three calls, because the parser refuses the other one.
            EXPECT_EQ(FormatValue(ParseValue(text, separator), separator), text);
        }
    }
}

} // namespace
} // namespace codecalc
