// The integer steps under Value's operations, at the edges where such code
// goes wrong: shift counts at and around the word size (and the sticky bit
// kept), carries and borrows between words and limbs, a quotient digit that
// needs both corrections, and the rest of a dropped decimal digit. Every
// expected word was worked out apart from the code, in exact integers.
#include "big_integer.h"
#include "case_name.h"
#include "value_primitives.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string_view>

namespace codecalc::primitives {

// GoogleTest prints a word as its two halves.
void PrintTo(const Wide& w, std::ostream* out) {
    *out << std::hex << std::showbase << '{' << w.high << ", " << w.low << '}';
}

namespace {

// ---------------------------------------------------------------- ShiftRightJam

struct JamCase {
    // Used as a row label. GoogleTest takes only letters, digits and underscores in the name of a
    // parameterized test, and no name twice within a suite, so new rows should keep to that form.
    const char* name;
    // Written high word first, then low word, so the value is high * 2^64 + low. Swapped halves
    // would still compile.
    Wide w;
    // Signed and wider than any useful shift, so the rows can also pass a count below zero and one
    // far beyond the 128 bits of the value.
    long long count;
    // Bit 0 of the low word has two meanings here: it is the bit shifted into that place, or'ed
    // with a one if any nonzero bit fell off the end.
    Wide shifted;
};

// Carries nothing but the row type. The test body and the table of rows find each other through
// this class name, so all three have to be renamed together.
class ShiftRightJamTest : public testing::TestWithParam<JamCase> {};

// One comparison covers both halves of the rule: the shifted bits and the sticky bit. Rows that
// lose only zeros matter as much as those that lose a one, because an implementation that set bit
// 0 on every shift would pass the others.
TEST_P(ShiftRightJamTest, ShiftsAndKeepsWhatIsLostAsBitZero) {
    const JamCase& c = GetParam();
    EXPECT_EQ(ShiftRightJam(c.w, c.count), c.shifted);
}

// The counts sit on both sides of each place where the method has to change. At 0, 64 and 128 a
// plain shift of a 64-bit word would be by its full width, which C++ leaves undefined. Example for
// 65: the high word ...05 moves down and then right by one, giving 0x78...02; the one that falls
// off makes it ...03, while ...04 loses only a zero and stays ...02. From 128 on nothing but the
// sticky bit can remain, and zero stays zero.
INSTANTIATE_TEST_SUITE_P(Counts, ShiftRightJamTest,
                         testing::Values(JamCase{"count_0_leaves_it",
                                                 {0xF000000000000001, 0x8000000000000002},
                                                 0,
                                                 {0xF000000000000001, 0x8000000000000002}},
                                         JamCase{"negative_count_leaves_it",
                                                 {0xF000000000000001, 0x8000000000000002},
                                                 -3,
                                                 {0xF000000000000001, 0x8000000000000002}},
                                         JamCase{"count_1_moves_a_bit_into_the_low_word",
                                                 {0x0000000000000003, 0x0000000000000000},
                                                 1,
                                                 {0x0000000000000001, 0x8000000000000000}},
                                         JamCase{"count_1_keeps_a_lost_bit_sticky",
                                                 {0x0000000000000000, 0x0000000000000003},
                                                 1,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_63",
                                                 {0xF000000000000001, 0x8000000000000000},
                                                 63,
                                                 {0x0000000000000001, 0xE000000000000003}},
                                         JamCase{"count_63_loses_only_zeros",
                                                 {0x8000000000000001, 0x0000000000000000},
                                                 63,
                                                 {0x0000000000000001, 0x0000000000000002}},
                                         JamCase{"count_64_moves_the_high_word_down",
                                                 {0xF000000000000001, 0x0000000000000000},
                                                 64,
                                                 {0x0000000000000000, 0xF000000000000001}},
                                         JamCase{"count_64_keeps_the_low_word_sticky",
                                                 {0xF000000000000002, 0x0000000000000001},
                                                 64,
                                                 {0x0000000000000000, 0xF000000000000003}},
                                         JamCase{"count_65_keeps_the_high_words_last_bit_sticky",
                                                 {0xF000000000000005, 0x0000000000000000},
                                                 65,
                                                 {0x0000000000000000, 0x7800000000000003}},
                                         JamCase{"count_65_loses_only_zeros",
                                                 {0xF000000000000004, 0x0000000000000000},
                                                 65,
                                                 {0x0000000000000000, 0x7800000000000002}},
                                         JamCase{"count_127_keeps_the_top_bit",
                                                 {0x8000000000000000, 0x0000000000000000},
                                                 127,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_127_leaves_a_lower_bit_sticky",
                                                 {0x4000000000000000, 0x0000000000000000},
                                                 127,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_127_of_the_lowest_bit",
                                                 {0x0000000000000000, 0x0000000000000001},
                                                 127,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_128_leaves_only_the_sticky_bit",
                                                 {0x8000000000000000, 0x0000000000000000},
                                                 128,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_128_of_the_lowest_bit",
                                                 {0x0000000000000000, 0x0000000000000001},
                                                 128,
                                                 {0x0000000000000000, 0x0000000000000001}},
                                         JamCase{"count_128_of_zero",
                                                 {0x0000000000000000, 0x0000000000000000},
                                                 128,
                                                 {0x0000000000000000, 0x0000000000000000}},
                                         JamCase{"count_far_beyond",
                                                 {0x0000000000000001, 0x0000000000000000},
                                                 100000,
                                                 {0x0000000000000000, 0x0000000000000001}}),
                         testsupport::CaseName());

// ---------------------------------------------------------------- 128-bit sums

struct CarryCase {
    // The sums and the differences share this row type, so a label has to be unique only within
    // its own table.
    const char* name;
    // For a subtraction this is the number subtracted from; the order of the operands matters
    // there, though not for a sum.
    Wide a;
    Wide b;
    // The result modulo 2^128. When the true sum or difference does not fit, this is the wrapped
    // value, and the flag below tells that it wrapped.
    Wide result;
    // The carry out of bit 127 for a sum, the borrow into it for a difference. A carry or borrow
    // that passes only from the low word to the high one stays inside the result and leaves this
    // false.
    bool out;
};

class AddWithCarryTest : public testing::TestWithParam<CarryCase> {};

// Value and flag are checked separately with EXPECT, which does not stop the test, so a failing
// row shows whether one or both are wrong.
TEST_P(AddWithCarryTest, AddsAcrossTheWords) {
    const CarryCase& c = GetParam();
    const Carried sum = AddWithCarry(c.a, c.b);
    EXPECT_EQ(sum.value, c.result);
    EXPECT_EQ(sum.out, c.out);
}

// A carry out of the top can arise in two ways, and both are here: from the two high words
// themselves (0x80... + 0x80...), or only once the low word's carry is added (0xFF...FF + 0 + 1).
// Testing just the sum of the high words would miss the second. In the last row both words carry:
// the low one becomes ...FE with carry 1, and the high one is FF + FF + 1, again all ones, with a
// carry out.
INSTANTIATE_TEST_SUITE_P(Carries, AddWithCarryTest,
                         testing::Values(CarryCase{"no_carry",
                                                   {0x8000000000000000, 0x0000000000000000},
                                                   {0x0000000000000001, 0x8000000000000000},
                                                   {0x8000000000000001, 0x8000000000000000},
                                                   false},
                                         CarryCase{"carry_from_the_low_word",
                                                   {0x0000000000000001, 0xFFFFFFFFFFFFFFFF},
                                                   {0x0000000000000000, 0x0000000000000001},
                                                   {0x0000000000000002, 0x0000000000000000},
                                                   false},
                                         CarryCase{"carry_through_the_high_word",
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                   {0x0000000000000000, 0x0000000000000001},
                                                   {0x0000000000000000, 0x0000000000000000},
                                                   true},
                                         CarryCase{"carry_out_of_the_top",
                                                   {0x8000000000000000, 0x0000000000000000},
                                                   {0x8000000000000000, 0x0000000000000000},
                                                   {0x0000000000000000, 0x0000000000000000},
                                                   true},
                                         CarryCase{"both_carries",
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE},
                                                   true}),
                         testsupport::CaseName());

// A fixture of its own, although the rows have the same type, because each table of rows runs
// every test body that belongs to its fixture. Sharing one would check the sums against the
// differences' results.
class SubtractWithBorrowTest : public testing::TestWithParam<CarryCase> {};

TEST_P(SubtractWithBorrowTest, SubtractsAcrossTheWords) {
    const CarryCase& c = GetParam();
    const Carried difference = SubtractWithBorrow(c.a, c.b);
    EXPECT_EQ(difference.value, c.result);
    EXPECT_EQ(difference.out, c.out);
}

// The last row is the one a comparison of the high words alone gets wrong: 5 and 5 are equal, yet
// the low word borrows (0 - 1), so the high word becomes 5 - 5 - 1, all ones, and the borrow
// leaves the top. The equal_words row is the other side of that edge: a difference of exactly zero
// must not report a borrow.
INSTANTIATE_TEST_SUITE_P(Borrows, SubtractWithBorrowTest,
                         testing::Values(CarryCase{"no_borrow",
                                                   {0x8000000000000001, 0x8000000000000000},
                                                   {0x0000000000000001, 0x0000000000000000},
                                                   {0x8000000000000000, 0x8000000000000000},
                                                   false},
                                         CarryCase{"borrow_from_the_high_word",
                                                   {0x0000000000000001, 0x0000000000000000},
                                                   {0x0000000000000000, 0x0000000000000001},
                                                   {0x0000000000000000, 0xFFFFFFFFFFFFFFFF},
                                                   false},
                                         CarryCase{"borrow_below_a_zero_low_word",
                                                   {0x8000000000000000, 0x0000000000000000},
                                                   {0x0000000000000000, 0x8000000000000000},
                                                   {0x7FFFFFFFFFFFFFFF, 0x8000000000000000},
                                                   false},
                                         CarryCase{"equal_words",
                                                   {0x8000000000000000, 0x0000000000000001},
                                                   {0x8000000000000000, 0x0000000000000001},
                                                   {0x0000000000000000, 0x0000000000000000},
                                                   false},
                                         CarryCase{"borrow_out_of_the_top",
                                                   {0x0000000000000000, 0x0000000000000000},
                                                   {0x0000000000000000, 0x0000000000000001},
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                   true},
                                         CarryCase{"borrow_out_through_equal_high_words",
                                                   {0x0000000000000005, 0x0000000000000000},
                                                   {0x0000000000000005, 0x0000000000000001},
                                                   {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                   true}),
                         testsupport::CaseName());

// ---------------------------------------------------------------- Multiply64

struct MultiplyCase {
    const char* name;
    std::uint64_t a;
    std::uint64_t b;
    // The full 128 bits. The largest product, (2^64 - 1)^2 = 2^128 - 2^65 + 1, still fits, so
    // there is no overflow flag to expect.
    Wide product;
};

class Multiply64Test : public testing::TestWithParam<MultiplyCase> {};

// Multiplying by 32-bit halves gives two middle products, and swapping the factors swaps them. The
// second order therefore catches a carry that is handled for one middle product and not for the
// other.
TEST_P(Multiply64Test, IsExactInEitherOrder) {
    const MultiplyCase& c = GetParam();
    EXPECT_EQ(Multiply64(c.a, c.b), c.product);
    EXPECT_EQ(Multiply64(c.b, c.a), c.product);
}

// The values aim at the places where partial products meet. In middle_sum_carries, (2^32 - 1) *
// (2^64 - 1) = (2^32 - 1) * 2^64 - (2^32 - 1), so the high word is 0xFFFFFFFE and the low word
// 0xFFFFFFFF00000001. In upper_halves_only the low halves are zero, so only the product of the
// upper halves contributes and the low word has to stay clear.
INSTANTIATE_TEST_SUITE_P(
    Products, Multiply64Test,
    testing::Values(MultiplyCase{"zero", 0, 0xFFFFFFFFFFFFFFFF, {0, 0}},
                    MultiplyCase{"one", 1, 0xFFFFFFFFFFFFFFFF, {0, 0xFFFFFFFFFFFFFFFF}},
                    MultiplyCase{"largest_square",
                                 0xFFFFFFFFFFFFFFFF,
                                 0xFFFFFFFFFFFFFFFF,
                                 {0xFFFFFFFFFFFFFFFE, 0x0000000000000001}},
                    MultiplyCase{"top_bit_doubled", 0x8000000000000000, 2, {1, 0}},
                    MultiplyCase{"two_to_the_32_squared", 0x100000000, 0x100000000, {1, 0}},
                    MultiplyCase{"middle_sum_carries",
                                 0x00000000FFFFFFFF,
                                 0xFFFFFFFFFFFFFFFF,
                                 {0x00000000FFFFFFFE, 0xFFFFFFFF00000001}},
                    MultiplyCase{"upper_halves_only",
                                 0xFFFFFFFF00000000,
                                 0xFFFFFFFF00000000,
                                 {0xFFFFFFFE00000001, 0x0000000000000000}},
                    MultiplyCase{"significands",
                                 0xCCCCCCCCCCCCCCCD,
                                 0xA000000000000000,
                                 {0x8000000000000000, 0x2000000000000000}}),
    testsupport::CaseName());

// ---------------------------------------------------------------- DivideWide

struct DivideWideCase {
    const char* name;
    // The upper word of the dividend; its lower word is zero, so the number divided is high *
    // 2^64. It has to be below the divisor, or the quotient would not fit in 64 bits.
    std::uint64_t high;
    // Each row has the top bit set here. The bound of two on how far a digit's estimate can be too
    // large depends on that, so a new row should keep to it.
    std::uint64_t divisor;
    std::uint64_t quotient;
    std::uint64_t remainder;
};

class DivideWideTest : public testing::TestWithParam<DivideWideCase> {};

// The identity behind each row is high * 2^64 = quotient * divisor + remainder, with the remainder
// below the divisor. For high = 1 and divisor 0x80000000FFFFFFFF the quotient is 1, and 2^64 less
// the divisor leaves 0x7FFFFFFF00000001. A new row can be checked the same way.
TEST_P(DivideWideTest, GivesTheQuotientAndTheRemainder) {
    const DivideWideCase& c = GetParam();
    std::uint64_t remainder = 0;
    // The call has to come before the check of the remainder, which it fills in through its last
    // argument.
    EXPECT_EQ(DivideWide(c.high, c.divisor, remainder), c.quotient);
    EXPECT_EQ(remainder, c.remainder);
}

// The estimate of a digit, from the divisor's upper half alone, is too large
// by up to two; the names say which digits need both corrections.
INSTANTIATE_TEST_SUITE_P(
    Digits, DivideWideTest,
    testing::Values(
        DivideWideCase{"zero", 0, 0x8000000000000000, 0, 0},
        DivideWideCase{"exact", 0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFE, 0},
        DivideWideCase{"largest_divisor", 0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF,
                       0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFE},
        // The first estimate is 2^32 itself, one beyond a digit, then one more.
        DivideWideCase{"largest_quotient_corrects_the_first_digit_twice", 0x80000000FFFFFFFE,
                       0x80000000FFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0x00000001FFFFFFFE},
        DivideWideCase{"first_digit_corrected_twice_within_32_bits", 0x7FFFFFFF00000000,
                       0x80000000FFFFFFFF, 0xFFFFFFFC00000009, 0x7FFFFFF300000009},
        DivideWideCase{"second_digit_corrected_twice", 0x3A902931CD447E35, 0x80000000F204E52D,
                       0x75205262BD1365EF, 0x5F57E6D8E3AC49FD},
        DivideWideCase{"both_digits_corrected_twice", 0x5DFBD3D12C4A3698, 0x80000007E77F6CBD,
                       0xBBF7A796BD153318, 0x6B7B59AA74E32748},
        DivideWideCase{"second_digit_corrected_once", 1, 0x80000000FFFFFFFF, 1,
                       0x7FFFFFFF00000001}),
    testsupport::CaseName());

// ---------------------------------------------------------------- RestWithDroppedDigit

struct DroppedDigitCase {
    const char* name;
    // A decimal digit, 0 to 9, the last one of the number, about to be dropped.
    int digit;
    // What had already been cut off below that digit, measured against half a unit of the digit's
    // own place.
    Rest below;
    // The digit and the old rest together, measured against half a unit of the next higher place,
    // which is worth ten times as much.
    Rest rest;
};

class RestWithDroppedDigitTest : public testing::TestWithParam<DroppedDigitCase> {};

TEST_P(RestWithDroppedDigitTest, StatesTheRestAgainstTheNewHalf) {
    const DroppedDigitCase& c = GetParam();
    EXPECT_EQ(RestWithDroppedDigit(c.digit, c.below), c.rest);
}

// The new rest is (digit + old rest) / 10 compared with one half, so only 5 with nothing below it
// is an exact half. An old half does not stay one: 0 before a half is 0.05, below half, and 5
// before a half is 0.55, above it. A zero gives kNone only if nothing was lost before, since
// otherwise an inexact value would pass for an exact one. 4 before a large rest is still under
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Digits, RestWithDroppedDigitTest,
    testing::Values(
        DroppedDigitCase{"zero_alone_is_nothing", 0, Rest::kNone, Rest::kNone},
        DroppedDigitCase{"zero_before_a_small_rest", 0, Rest::kBelowHalf, Rest::kBelowHalf},
        DroppedDigitCase{"zero_before_a_half", 0, Rest::kExactlyHalf, Rest::kBelowHalf},
        DroppedDigitCase{"zero_before_a_large_rest", 0, Rest::kAboveHalf, Rest::kBelowHalf},
        DroppedDigitCase{"one_alone", 1, Rest::kNone, Rest::kBelowHalf},
        DroppedDigitCase{"four_before_a_large_rest", 4, Rest::kAboveHalf, Rest::kBelowHalf},
        DroppedDigitCase{"five_alone_is_the_half", 5, Rest::kNone, Rest::kExactlyHalf},
        DroppedDigitCase{"five_before_a_small_rest", 5, Rest::kBelowHalf, Rest::kAboveHalf},
        DroppedDigitCase{"five_before_a_half", 5, Rest::kExactlyHalf, Rest::kAboveHalf},
        DroppedDigitCase{"six_alone", 6, Rest::kNone, Rest::kAboveHalf},
        DroppedDigitCase{"nine_before_a_large_rest", 9, Rest::kAboveHalf, Rest::kAboveHalf}),
    testsupport::CaseName());

} // namespace
} // namespace codecalc::primitives

namespace codecalc {
namespace {

// ---------------------------------------------------------------- BigInteger

// A number of any size from its hexadecimal digits, one limb at a time.
BigInteger FromHex(std::string_view hex) {
    BigInteger number(0);
    while (!hex.empty()) {
        // The first piece takes the odd digits, so that each later one is a full limb of eight.
        // With 19 digits it is 18 % 8 + 1 = 3, then 8 and 8; with 16 it is 15 % 8 + 1 = 8. The
        // loop condition keeps size() - 1 from wrapping around on an empty string.
        const std::size_t head = (hex.size() - 1) % 8 + 1;
        std::uint32_t limb = 0;
        for (const char c : hex.substr(0, head)) {
            // Only 0-9 and capital A-F are read correctly: a small letter would give a wrong digit
            // without any error. At most eight digits go into one limb, so the 32 bits cannot
            // overflow.
            limb = limb * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        // Makes room for the next limb. The 32 low bits are zero afterwards, so adding the limb
        // cannot carry. The helper relies on ShiftLeft and MultiplyAdd, which are under test
        // themselves; a fault there can therefore also show up in rows about other operations.
        number.ShiftLeft(32);
        number.MultiplyAdd(1, limb);
        hex.remove_prefix(head);
    }
    // An empty string skips the loop and gives zero, which is how the tables write an expected
    // zero.
    return number;
}

struct BigCase {
    const char* name;
    // The operations change a BigInteger in place, so a row holds a small function that builds the
    // number, works on it and returns it. It runs inside the test body, where a failure is counted
    // against its own row.
    std::function<BigInteger()> compute;
    const char* hex;
};

class BigIntegerTest : public testing::TestWithParam<BigCase> {};

TEST_P(BigIntegerTest, GivesTheExactNumber) {
    const BigCase& c = GetParam();
    // Compares through the class's own operator== and reports only true or false on a failure, not
    // the two numbers; the row has to be told from the test's name.
    EXPECT_TRUE(c.compute() == FromHex(c.hex));
}

INSTANTIATE_TEST_SUITE_P(CarriesAndBorrows, BigIntegerTest,
                         testing::Values(BigCase{"carry_through_every_limb_into_a_new_one",
                                                 [] {
                                                     // 2^64 - 1 fills two limbs. Adding one turns both to
                                                     // zero and the carry needs a third limb, which has
                                                     // to be appended.
                                                     BigInteger x(0xFFFFFFFFFFFFFFFF);
                                                     x.MultiplyAdd(1, 1);
                                                     return x;
                                                 },
                                                 "10000000000000000"},
                                         BigCase{"largest_product_and_addend",
                                                 [] {
                                                     // The largest factor and addend a 32-bit limb
                                                     // allows. In each limb 0xFFFFFFFF * 0xFFFFFFFF +
                                                     // 0xFFFFFFFF = 0xFFFFFFFF00000000, which still fits
                                                     // in 64 bits: the limb becomes zero and 0xFFFFFFFF
                                                     // is carried on, ending up as the new top limb.
                                                     BigInteger x(0xFFFFFFFFFFFFFFFF);
                                                     x.MultiplyAdd(0xFFFFFFFF, 0xFFFFFFFF);
                                                     return x;
                                                 },
                                                 "FFFFFFFF0000000000000000"},
                                         BigCase{"five_to_the_13_in_one_factor",
                                                 [] {
                                                     // 5^13 = 1220703125 is the largest power of five
                                                     // that fits in 32 bits; 5^14 no longer does.
                                                     BigInteger x(1);
                                                     x.MultiplyByPowerOfFive(13);
                                                     return x;
                                                 },
                                                 "48C27395"},
                                         BigCase{"five_to_the_40_across_limbs",
                                                 [] {
                                                     // 40 = 3 * 13 + 1, so a single 32-bit factor cannot
                                                     // do it, and the product of 93 bits spreads over
                                                     // three limbs.
                                                     BigInteger x(1);
                                                     x.MultiplyByPowerOfFive(40);
                                                     return x;
                                                 },
                                                 "1D6329F1C35CA4BFABB9F561"},
                                         BigCase{"borrow_through_two_limbs_drops_the_top_one",
                                                 [] {
                                                     // The borrow runs through two zero limbs and uses up
                                                     // the top one. That limb must then be gone, not kept
                                                     // as a zero, for a comparison that goes by the
                                                     // number of limbs first.
                                                     BigInteger x = FromHex("10000000000000000");
                                                     x.Subtract(BigInteger(1));
                                                     return x;
                                                 },
                                                 "FFFFFFFFFFFFFFFF"},
                                         BigCase{"borrow_through_three_limbs",
                                                 [] {
                                                     BigInteger x =
                                                         FromHex("1000000000000000000000000");
                                                     x.Subtract(BigInteger(1));
                                                     return x;
                                                 },
                                                 "FFFFFFFFFFFFFFFFFFFFFFFF"},
                                         BigCase{"subtracting_itself_leaves_zero",
                                                 [] {
                                                     // All limbs cancel, and the result has to equal the
                                                     // zero that FromHex makes of an empty string.
                                                     BigInteger x = FromHex("123456789ABCDEF0123");
                                                     x.Subtract(FromHex("123456789ABCDEF0123"));
                                                     return x;
                                                 },
                                                 ""},
                                         BigCase{"shift_left_across_limbs",
                                                 [] {
                                                     // 33 is one whole limb and one bit, so both kinds of
                                                     // movement are needed at once. The limbs 80000000
                                                     // 80000001 80000001 double to 1 00000001 00000003
                                                     // 00000002, each top bit passing into the limb
                                                     // above, and a zero limb follows below.
                                                     BigInteger x =
                                                         FromHex("800000008000000180000001");
                                                     x.ShiftLeft(33);
                                                     return x;
                                                 },
                                                 "100000001000000030000000200000000"},
                                         BigCase{"shift_left_by_whole_limbs",
                                                 [] {
                                                     // 64 is a whole number of limbs with no bits left
                                                     // over. Taking the bits that pass between limbs as a
                                                     // shift by 32 - 0 would be undefined for a 32-bit
                                                     // limb, so this count needs care.
                                                     BigInteger x(0xFFFFFFFF);
                                                     x.ShiftLeft(64);
                                                     return x;
                                                 },
                                                 "FFFFFFFF0000000000000000"},
                                         BigCase{"shift_right_across_limbs",
                                                 [] {
                                                     // The lowest limb goes, and the other two move by
                                                     // one bit: 80000000 80000001 becomes 40000000
                                                     // 40000000. The lost ones leave no trace here,
                                                     // unlike in ShiftRightJam, which keeps them as a
                                                     // sticky bit.
                                                     BigInteger x =
                                                         FromHex("800000008000000180000001");
                                                     x.ShiftRight(33);
                                                     return x;
                                                 },
                                                 "4000000040000000"},
                                         BigCase{"shift_right_past_every_bit",
                                                 [] {
                                                     // The number has exactly 96 bits, so this is the
                                                     // smallest count that leaves nothing.
                                                     BigInteger x =
                                                         FromHex("800000008000000180000001");
                                                     x.ShiftRight(96);
                                                     return x;
                                                 },
                                                 ""}),
                         testsupport::CaseName());

struct BigDivideCase {
    const char* name;
    const char* numerator;
    const char* divisor;
    // One 64-bit word, so a row has to choose its numbers such that the quotient stays below 2^64.
    std::uint64_t quotient;
    const char* remainder;
};

class BigIntegerDivide : public testing::TestWithParam<BigDivideCase> {};

// The division works on the numerator itself: it returns the quotient and leaves the remainder in
// the object. That is why the same variable is read again after the call, and why the two checks
// cannot change places.
TEST_P(BigIntegerDivide, GivesTheQuotientAndKeepsTheRemainder) {
    const BigDivideCase& c = GetParam();
    BigInteger rest = FromHex(c.numerator);
    EXPECT_EQ(rest.DivideSmallQuotient(FromHex(c.divisor)), c.quotient);
    EXPECT_TRUE(rest == FromHex(c.remainder));
}

// First a numerator below its divisor, which must come through unchanged with quotient 0. The
// second quotient has its top bit set and so uses all 64 bits. The third can be followed by hand:
// (2^100 + 0x3039) / (2^40 + 3) gives 2^60 - 3 * 2^20, whose product with the divisor is 2^100 - 9
// * 2^20, and the rest is 0x900000 + 0x3039 = 0x903039.
INSTANTIATE_TEST_SUITE_P(
    Quotients, BigIntegerDivide,
    testing::Values(BigDivideCase{"below_the_divisor", "FFFF", "10000", 0, "FFFF"},
                    BigDivideCase{"largest_quotient_of_127_bits",
                                  "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFF00000001",
                                  0x800000007FFFFFFF, "FFFFFFFE80000000"},
                    BigDivideCase{"remainder_across_limbs", "10000000000000000000003039",
                                  "10000000003", 0xFFFFFFFFFD00000, "903039"}),
    testsupport::CaseName());

TEST(BigInteger, OrdersByLimbCountThenFromTheTopLimb) {
    // Two limbs against one: the larger count decides, although the low limb here is 0 and the
    // other number's is 0xFFFFFFFF.
    EXPECT_TRUE(FromHex("100000000") > FromHex("FFFFFFFF"));
    // Equal counts, so the top limbs decide, 2 against 1. Comparing from the low end would give
    // the opposite answer.
    EXPECT_TRUE(FromHex("200000000") > FromHex("1FFFFFFFF"));
    // With equal top limbs the comparison has to go on to the next one down.
    EXPECT_TRUE(FromHex("100000001") > FromHex("100000000"));
    // The constructor has to split a 64-bit value into the same limbs that FromHex builds one by
    // one.
    EXPECT_TRUE(FromHex("100000000") == BigInteger(0x100000000));
    // 2^64 has a single one at bit 64, and the length counts from bit 0, hence 65. Zero has no
    // highest bit, and its length is defined as 0.
    EXPECT_EQ(FromHex("10000000000000000").BitLength(), 65U);
    EXPECT_EQ(BigInteger(0).BitLength(), 0U);
    EXPECT_TRUE(BigInteger(0).IsZero());
}

} // namespace
} // namespace codecalc
