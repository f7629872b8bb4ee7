/*
 * Checks the row table, the text-to-text conversion, the number formatting and the key filter by
 * comparing exact results with hand-written expectations. For the last three, a case struct holds
 * the arguments and the expected outcome, an instantiation lists the cases, and a parameterised
 * test body runs once for each case. The tests share nothing but constants, so they can run in any
 * order or alone. Conversions are compared as final text, so one case covers parsing, arithmetic
 * and formatting together, while the formatting cases start from a double to reach values that a
 * row never yields.
 */
#include "case_name.h"
#include "conversion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using unitcalc::ConvertRow;
using unitcalc::EnteredCharacter;
using unitcalc::FormatConverted;
using unitcalc::IsAcceptedKey;

// The window and the benchmarks read the rows from this table; the
// conversions below check each row's factor and direction by its results.
TEST(Rows, NameTheSixConversionsByIndex) {
    using unitcalc::Direction;
    struct Expected {
        std::string label;
        int exponent;
        Direction direction;
    };
    // Written out again rather than derived from kRows, so that reordering the rows or changing a
    // factor there fails here. The order matters because the index is what ConvertRow takes.
    const std::vector<Expected> expected = {
        {"pF > nF", 3, Direction::Divide},   {"pF > uF", 6, Direction::Divide},
        {"nF > uF", 3, Direction::Divide},   {"uF > nF", 3, Direction::Multiply},
        {"uF > pF", 6, Direction::Multiply}, {"nF > pF", 3, Direction::Multiply},
    };
    // An assertion that ends the test on a mismatch, because the loop indexes kRows by the length
    // of the expected list and would read past its end if kRows were shorter.
    ASSERT_EQ(unitcalc::kRows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the row index to any failure message. The checks below do not stop the test, so one
        // run reports every row that differs.
        SCOPED_TRACE(i);
        const unitcalc::Row& row = unitcalc::kRows[i];
        EXPECT_EQ(row.label, expected[i].label);
        EXPECT_EQ(row.exponent, expected[i].exponent);
        EXPECT_EQ(row.direction, expected[i].direction);
    }
}

struct ConvertCase {
    const char* name;
    // Also holds -1 and 6, the values just outside the rows, which must give no result rather than
    // read beyond the table.
    int index;
    std::string input;
    char separator;
    // An empty optional means that the row gives no result, which is different from a result of
    // "0.0": an empty input expects the former, "-0" the latter.
    std::optional<std::string> expected;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter, so
// it must stay in the same namespace as the struct. The brackets around the input make blanks
// visible, as in " 1" and "1 ".
void PrintTo(const ConvertCase& c, std::ostream* out) {
    *out << "row " << c.index << " [" << c.input << "] sep '" << c.separator << "'";
}

class ConvertRowTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertRowTest, GivesTheFormattedResultOrNone) {
    const ConvertCase& c = GetParam();
    EXPECT_EQ(ConvertRow(c.index, c.input, c.separator), c.expected);
}

// About 1e400, beyond the largest double of about 1.8e308. The parser sees a non-zero integer part
// when the range error comes, so it refuses the text.
const std::string kTooLarge(400, '9');
// This is 1e-401, below the smallest positive double. It raises the same range error as a number
// that is too large, but its integer part is zero, so it reads as 0 and the row still gives "0.0".
const std::string kTooSmall = "0." + std::string(400, '0') + "1";
// Built by appending: at -O3, GCC 12 warns of an overlap (-Wrestrict) that
// cannot happen in its inlined code for "1" + std::string(305, '0').
const std::string kOneE305 = std::string(1, '1').append(305, '0');

// Two cases pin the cut at 15 significant digits. 123456.789012345678 times 1000000 has 12 integer
// digits, so three digits are left for the fraction: "123456789012.346". 123456789012345678901
// times 1000000 has 27 integer digits, so 12 zeros follow the 15 kept. ResultOverflows differs
// from InputTooLarge: 1e305 is read without error, and only the product 1e311 becomes infinite.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertRowTest,
    ::testing::Values(
        // Each row's direction and factor.
        ConvertCase{"Row0PicoToNano", 0, "4.7", '.', "0.0047"},
        ConvertCase{"Row1PicoToMicro", 1, "1", '.', "0.000001"},
        ConvertCase{"Row2NanoToMicro", 2, "1.2", '.', "0.0012"},
        ConvertCase{"Row3MicroToNano", 3, "4.7", '.', "4700.0"},
        ConvertCase{"Row4MicroToPico", 4, "1", '.', "1000000.0"},
        ConvertCase{"Row5NanoToPico", 5, "0", '.', "0.0"},
        ConvertCase{"Row4Two", 4, "2", '.', "2000000.0"},
        ConvertCase{"Row0Negative", 0, "-4.7", '.', "-0.0047"},
        ConvertCase{"Row5NegativeZeroHasNoSign", 5, "-0", '.', "0.0"},
        ConvertCase{"Row0TinyNegativeRoundsToPlainZero", 0, "-0.00000000001", '.', "0.0"},
        // A separator at either end still reads: deleting the 7 of "4.7".
        ConvertCase{"TrailingSeparator", 0, "4.", '.', "0.004"},
        ConvertCase{"LeadingSeparator", 2, ".5", '.', "0.0005"},
        ConvertCase{"NegativeLeadingSeparator", 3, "-.5", '.', "-500.0"},
        ConvertCase{"LeadingZeros", 3, "007", '.', "7000.0"},
        // Results beyond 15 significant digits show no binary noise.
        ConvertCase{"NoBinaryNoise", 5, "4.7123456789", '.', "4712.3456789"},
        ConvertCase{"FifteenSignificantDigits", 4, "123456.789012345678", '.', "123456789012.346"},
        ConvertCase{"LargeFilledWithZeros", 4, "123456789012345678901", '.',
                    "123456789012346000000000000.0"},
        ConvertCase{"UnderflowReadsAsZero", 4, kTooSmall, '.', "0.0"},
        // The comma as regional separator, for reading and writing.
        ConvertCase{"CommaReadAndWritten", 0, "4,7", ',', "0,0047"},
        ConvertCase{"CommaWholeNumber", 3, "1,5", ',', "1500,0"},
        // No result: the row keeps its previous output.
        ConvertCase{"EmptyRow0", 0, "", '.', std::nullopt},
        ConvertCase{"EmptyRow1", 1, "", '.', std::nullopt},
        ConvertCase{"EmptyRow2", 2, "", '.', std::nullopt},
        ConvertCase{"EmptyRow3", 3, "", '.', std::nullopt},
        ConvertCase{"EmptyRow4", 4, "", '.', std::nullopt},
        ConvertCase{"EmptyRow5", 5, "", '.', std::nullopt},
        ConvertCase{"TwoSeparators", 2, "1.2.3", '.', std::nullopt},
        ConvertCase{"LoneSeparator", 0, ".", '.', std::nullopt},
        ConvertCase{"LoneMinus", 0, "-", '.', std::nullopt},
        ConvertCase{"MinusSeparator", 0, "-.", '.', std::nullopt},
        ConvertCase{"DoubleMinus", 0, "--1", '.', std::nullopt},
        ConvertCase{"TrailingMinus", 0, "1-", '.', std::nullopt},
        ConvertCase{"PlusSign", 0, "+1", '.', std::nullopt},
        ConvertCase{"Letters", 0, "abc", '.', std::nullopt},
        ConvertCase{"Exponent", 3, "1e3", '.', std::nullopt},
        ConvertCase{"Hexadecimal", 3, "0x10", '.', std::nullopt},
        ConvertCase{"Infinity", 3, "inf", '.', std::nullopt},
        ConvertCase{"NotANumber", 3, "nan", '.', std::nullopt},
        ConvertCase{"LeadingBlank", 3, " 1", '.', std::nullopt},
        ConvertCase{"TrailingBlank", 3, "1 ", '.', std::nullopt},
        ConvertCase{"Grouping", 3, "1,000", '.', std::nullopt},
        ConvertCase{"PeriodUnderComma", 0, "4.7", ',', std::nullopt},
        ConvertCase{"GroupingUnderComma", 0, "1.000,5", ',', std::nullopt},
        ConvertCase{"InputTooLarge", 0, kTooLarge, '.', std::nullopt},
        ConvertCase{"ResultOverflows", 4, kOneE305, '.', std::nullopt},
        ConvertCase{"IndexBelowRows", -1, "1", '.', std::nullopt},
        ConvertCase{"IndexAboveRows", 6, "1", '.', std::nullopt}),
    testsupport::CaseName());

struct FormatCase {
    const char* name;
    double number;
    char separator;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.number << " sep '" << c.separator << "'";
}

class FormatConvertedTest : public ::testing::TestWithParam<FormatCase> {};

// No row yields these (ConvertRow gives no result for them); the texts say
// what they are.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// NaN never equals itself, so a check on the number would fail; the test compares the text
// instead.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

TEST_P(FormatConvertedTest, WritesTheExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatConverted(c.number, c.separator), c.expected);
}

// The layout changes at 100, judged after rounding to 15 digits. 99.99999999999999 has 16 digits
// and rounds to 1.00000000000000e+02, so it takes the branch for large numbers and gives "100.0".
// The largest double has 309 integer digits: 15 are kept and 294 zeros fill the rest.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatConvertedTest,
    ::testing::Values(FormatCase{"FewDecimals", 0.0047, '.', "0.0047"},
                      FormatCase{"WholeNumber", 1000, '.', "1000.0"},
                      FormatCase{"Millionth", 0.000001, '.', "0.000001"},
                      FormatCase{"ThirteenIntegerDigits", 1000000000000.0, '.', "1000000000000.0"},
                      FormatCase{"LastDecimal", 0.0000000000001, '.', "0.0000000000001"},
                      FormatCase{"BelowLastDecimal", 0.00000000000004, '.', "0.0"},
                      FormatCase{"RoundsUpToLastDecimal", 0.00000000000005, '.', "0.0000000000001"},
                      FormatCase{"Zero", 0.0, '.', "0.0"},
                      FormatCase{"NegativeZero", -0.0, '.', "0.0"},
                      FormatCase{"NegativeRoundingToZero", -0.00000000000004, '.', "0.0"},
                      FormatCase{"Negative", -0.0047, '.', "-0.0047"},
                      FormatCase{"ThirteenDecimalsRoundDown", 1.0 / 3.0, '.', "0.3333333333333"},
                      FormatCase{"ThirteenDecimalsRoundUp", 2.0 / 3.0, '.', "0.6666666666667"},
                      FormatCase{"CarryIntoIntegerPart", 99.99999999999999, '.', "100.0"},
                      FormatCase{"FifteenDigitsBelowHundred", 100.0 / 3.0, '.', "33.3333333333333"},
                      FormatCase{"FifteenDigitsAboveHundred", 1000.0 / 3.0, '.',
                                 "333.333333333333"},
                      FormatCase{"FifteenIntegerDigits", 1e15 / 3.0, '.', "333333333333333.0"},
                      FormatCase{"SixteenIntegerDigits", 2e16 / 3.0, '.', "6666666666666670.0"},
                      FormatCase{"NoGrouping", 1234567.0, '.', "1234567.0"},
                      FormatCase{"Infinity", kInfinity, '.', "inf"},
                      FormatCase{"NegativeInfinity", -kInfinity, '.', "-inf"},
                      FormatCase{"NotANumber", kNotANumber, '.', "nan"},
                      FormatCase{"Largest", std::numeric_limits<double>::max(), '.',
                                 "179769313486232" + std::string(294, '0') + ".0"},
                      FormatCase{"CommaSeparator", 0.0047, ',', "0,0047"},
                      FormatCase{"CommaWholeNumber", 1000, ',', "1000,0"}),
    testsupport::CaseName());

struct KeyFilterCase {
    const char* name;
    char separator;
    // Character codes from 0 to 255, with the separator listed as its unsigned value. The digits
    // are left out because the test adds them itself.
    std::vector<int> acceptedBeyondDigits;
    int periodEnters; // the character a typed period enters as
};

void PrintTo(const KeyFilterCase& c, std::ostream* out) {
    *out << "sep '" << c.separator << "'";
}

class KeyFilterTest : public ::testing::TestWithParam<KeyFilterCase> {};

// Over the whole single-byte range, exactly the digits, backspace, the period
// and the separator pass.
TEST_P(KeyFilterTest, AcceptsExactlyDigitsBackspaceAndSeparators) {
    const KeyFilterCase& c = GetParam();
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const bool digit = code >= '0' && code <= '9';
        bool extra = false;
        for (const int accepted : c.acceptedBeyondDigits) {
            extra = extra || code == accepted;
        }
        EXPECT_EQ(IsAcceptedKey(code, c.separator), digit || extra);
    }
    // Codes outside one byte must be refused whole. 256 + '0' has the same low byte as '0', so a
    // filter that narrowed the code to a char would let it in.
    for (const int outside : {-1, 256, 256 + '0', 256 + '.'}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(IsAcceptedKey(outside, c.separator));
    }
}

// The period enters as the separator, so that it writes a fraction under
// any locale; every other character enters as it was typed.
TEST_P(KeyFilterTest, PeriodEntersAsTheSeparatorOtherKeysAsThemselves) {
    const KeyFilterCase& c = GetParam();
    // Runs over refused codes as well, since EnteredCharacter does not consult the filter: 'A'
    // comes back as 'A'.
    for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(EnteredCharacter(code, c.separator), code == '.' ? c.periodEnters : code);
    }
}

// The middle dot covers separators above 127. Where char is signed, '\xB7' is -73, while the typed
// code is 183; they match only because the separator is converted to unsigned char first.
INSTANTIATE_TEST_SUITE_P(Separators, KeyFilterTest,
                         ::testing::Values(KeyFilterCase{"Period", '.', {8, '.'}, '.'},
                                           KeyFilterCase{"Comma", ',', {8, '.', ','}, ','},
                                           KeyFilterCase{
                                               "Latin1MiddleDot", '\xB7', {8, '.', 0xB7}, 0xB7}),
                         testsupport::CaseName());

// The comma is refused here because the separator is a period; with a comma as separator it
// passes. The minus is refused although ConvertRow reads a leading one, so the filter is narrower
// than the parser.
TEST(KeyFilter, RefusesSignsBlanksEnterAndClipboardShortcuts) {
    // Comma, minus, blank, Enter, 'A', 'a', Ctrl+C, Ctrl+V, Ctrl+X.
    for (const int code : {44, 45, 32, 13, 65, 97, 3, 22, 24}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsAcceptedKey(code, '.'));
    }
}

} // namespace
