// codecalc's Value against the x87 unit, bit for bit: every operation on a
// named table of edge cases and on many seeded random operands, each
// compared with the same operation on the unit (x87_reference.h). Built
// only where long double is the unit's 80-bit format.
#include "case_name.h"
#include "value.h"
#include "x87_reference.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace codecalc {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
constexpr std::uint16_t kMinus = 0x8000;

constexpr Value Bits(std::uint16_t signAndExponent, std::uint64_t significand) {
    return Value::FromEncoding(signAndExponent, significand);
}
// (1 + fraction x 2^-63) x 2^exponent, for exponents of the normal range.
constexpr Value Power(int exponent, std::uint64_t fraction = 0) {
    return Bits(static_cast<std::uint16_t>(16383 + exponent), kTop | fraction);
}
constexpr Value Minus(Value v) {
    return Bits(static_cast<std::uint16_t>(v.SignAndExponent() | kMinus), v.Significand());
}

constexpr Value kSmallestDenormal = Bits(0, 1);
constexpr Value kLargestDenormal = Bits(0, kTop - 1);
constexpr Value kSmallestNormal = Bits(1, kTop);
constexpr Value kLargest = Bits(0x7FFE, kAllOnes);
constexpr Value kInfinity = Bits(0x7FFF, kTop);
constexpr Value kQuietNaN = Bits(0x7FFF, kTop | kTop >> 1);
constexpr Value kDefaultNaN = Bits(0xFFFF, kTop | kTop >> 1);
constexpr Value kSignalingNaN = Bits(0x7FFF, kTop | 1);
constexpr Value kUnnormal = Bits(0x3FFF, kTop >> 1);
constexpr Value kPseudoZero = Bits(0x3FFF, 0);
constexpr Value kPseudoInfinity = Bits(0x7FFF, 0);
constexpr Value kPseudoNaN = Bits(0x7FFF, kTop >> 1 | 1);
constexpr Value kPseudoDenormal = Bits(0, kTop | 1);
constexpr Value kSmallestPseudoDenormal = Bits(0, kTop);
// The largest integer of each width (2^63 + 1 needs all 64 bits).
constexpr Value kTwoToThe63PlusOne = Power(63, 1);

// Every test first makes sure the unit rounds as the comparison assumes.
template <typename Base> class OnTheUnit : public Base {
protected:
    void SetUp() override { ASSERT_EQ(x87::UnitProblem(), ""); }
};
using X87Unit = OnTheUnit<testing::Test>;

// The first mismatches of a run in full, then only how many more, so that
// one broken operation does not bury the report.
class Findings {
public:
    Findings() = default;
    Findings(const Findings&) = delete;
    Findings& operator=(const Findings&) = delete;
    ~Findings() {
        if (count_ > kShown) {
            ADD_FAILURE() << count_ - kShown << " more mismatches";
        }
    }
    void Add(const std::string& mismatch) {
        if (!mismatch.empty() && ++count_ <= kShown) {
            ADD_FAILURE() << mismatch;
        }
    }

private:
    static constexpr int kShown = 12;
    int count_ = 0;
};

// Both orders of each arithmetic operation, the comparisons, and each
// operand's negation, Abs and class.
void CheckPair(Findings& findings, Value a, Value b) {
    for (const x87::Arithmetic operation : x87::kArithmetic) {
        findings.Add(x87::CheckArithmetic(operation, a, b));
        findings.Add(x87::CheckArithmetic(operation, b, a));
    }
    findings.Add(x87::CheckComparison(a, b));
    findings.Add(x87::CheckUnary(a));
    findings.Add(x87::CheckUnary(b));
}

// ------------------------------------------------------------------ edges

TEST_F(X87Unit, RoundsToNearestAtSixtyFourBits) {
    // 1 + 2^-63 is exact at 64 bits and rounds to 1 at 53.
    EXPECT_FALSE(x87::Store(x87::Load(1) + x87::Load(Power(-63))).SameBits(1));
    EXPECT_TRUE(x87::Store(x87::Load(1) + x87::Load(Power(-64))).SameBits(1));
}

struct EdgePair {
    const char* name;
    Value a;
    Value b;
};
// A failed case is named by its row, not its bytes (also below).
void PrintTo(const EdgePair& pair, std::ostream* out) {
    *out << pair.name;
}

// Each row's two operands go through every operation in both orders; the
// names say what the row is there for.
constexpr EdgePair kEdgePairs[] = {
    // Signed zeros: +0 + -0 is +0, -0 - +0 is -0, 0/0 is NaN.
    {"PlusZeroAndMinusZero", 0, Minus(0)},
    {"MinusZeroAndMinusZero", Minus(0), Minus(0)},
    {"PlusZeroAndPlusZero", 0, 0},
    {"MinusZeroAndOne", Minus(0), 1},
    {"OneAndMinusOneCancelToPlusZero", 1, -1},
    // The ends of the denormals and of the normal range.
    {"SmallestDenormalAndItself", kSmallestDenormal, kSmallestDenormal},
    {"LargestDenormalAndSmallestDenormalCarryIntoTheNormals", kLargestDenormal, kSmallestDenormal},
    {"SmallestNormalAndLargestDenormal", kSmallestNormal, kLargestDenormal},
    {"SmallestNormalAndMinusSmallestDenormal", kSmallestNormal, Minus(kSmallestDenormal)},
    {"LargestAndItself", kLargest, kLargest},
    {"LargestAndOne", kLargest, 1},
    {"LargestAndSmallestDenormal", kLargest, kSmallestDenormal},
    {"LargestAndSmallestNormal", kLargest, kSmallestNormal},
    // Ties: 3 x (2^63 + 1) = 2^64 + 2^63 + 3 ends in a half with an odd
    // significand below it (rounds up), 3 x (2^63 + 3) with an even one (stays).
    {"ProductTieRoundsUpToEven", 3, kTwoToThe63PlusOne},
    {"ProductTieStaysEven", 3, Power(63, 3)},
    {"NegativeProductTieRoundsUpToEven", -3, kTwoToThe63PlusOne},
    {"SumTieStaysEven", 1, Power(-64)},
    {"SumTieRoundsUpToEven", Power(0, 1), Power(-64)},
    {"SumJustAboveATieRoundsUp", 1, Power(-64, 1)},
    {"DifferenceBelowOneTiesBackToOne", 1, Power(-65)},
    {"DifferenceJustBeyondATieRoundsDown", 1, Power(-65, 1)},
    {"DifferenceBelowOneRoundsDown", 1, Power(-65, kTop >> 1)},
    {"DifferenceOfFarApartValues", 1, Power(-200)},
    {"DifferenceWithLongBorrow", Power(64), Power(0, kAllOnes >> 1)},
    {"NearlyEqualValuesCancel", Power(0, 1), 1},
    {"OneAndThree", 1, 3},
    {"LargestIntegersOfSixtyFourBits", Bits(0x403E, kAllOnes), Bits(0x403E, kAllOnes - 1)},
    // Just below the normals: into the denormals, rounding to a tie, to zero,
    // and up from the largest denormal into the smallest normal.
    {"SmallestDenormalAndTwoHalveToATieAtZero", kSmallestDenormal, 2},
    {"ThreeSmallestDenormalsAndTwoTieUpToEven", Bits(0, 3), 2},
    {"SmallestDenormalAndThreeQuarters", kSmallestDenormal, Power(-1, kTop >> 1)},
    {"SmallestDenormalAndAQuarter", kSmallestDenormal, Power(-2)},
    {"LargestDenormalAndAHalfTieUpToEven", kLargestDenormal, Power(-1)},
    {"LargestDenormalAndJustAboveOneRoundsUpToTheSmallestNormal", kLargestDenormal, Power(0, 1)},
    {"SmallestNormalAndJustAboveOneDividesIntoTheLargestDenormal", kSmallestNormal, Power(0, 1)},
    {"SmallestNormalAndTwoToTheMinus64TieAtZero", kSmallestNormal, Power(-64)},
    {"SmallestNormalAndTwoToTheMinus63", kSmallestNormal, Power(-63)},
    {"SmallestNormalAndJustBelowOne", kSmallestNormal, Bits(0x3FFE, kAllOnes)},
    {"SmallValuesWhoseProductIsZero", Power(-10000), Power(-7000)},
    {"MinusTinyAndTinyGiveMinusZero", Minus(Power(-10000)), Power(-7000)},
    // Just beyond the largest value: max + half its unit ties up to infinity,
    // max / (1 - 2^-64) is exactly 2^16384.
    {"LargestAndHalfItsUnitTieUpToInfinity", kLargest, Power(16319)},
    {"LargestAndAQuarterOfItsUnit", kLargest, Power(16318)},
    {"LargestAndJustBelowOne", kLargest, Bits(0x3FFE, kAllOnes)},
    {"LargestAndJustAboveOne", kLargest, Power(0, 1)},
    {"LargestAndTwo", kLargest, 2},
    {"LargePowersWhoseProductOverflows", Power(10000), Power(7000)},
    {"LargeAndSmallPowers", Power(16383), Power(-16382)},
    // Infinities and NaNs.
    {"OneAndPlusZeroDivideToInfinity", 1, 0},
    {"OneAndMinusZero", 1, Minus(0)},
    {"InfinityAndItself", kInfinity, kInfinity},
    {"InfinityAndMinusInfinity", kInfinity, Minus(kInfinity)},
    {"InfinityAndZero", kInfinity, 0},
    {"InfinityAndLargest", kInfinity, kLargest},
    {"QuietNaNAndOne", kQuietNaN, 1},
    {"DefaultNaNAndInfinity", kDefaultNaN, kInfinity},
    {"SignalingNaNAndOne", kSignalingNaN, 1},
    {"QuietNaNAndSignalingNaN", kQuietNaN, Minus(kSignalingNaN)},
    {"QuietNaNAndItself", kQuietNaN, kQuietNaN},
    // Which NaN a result is: the quiet one of a signaling and a quiet NaN
    // whatever the payloads, else the larger significand, else the positive one.
    {"SignalingNaNOfTheLargerPayloadAndQuietNaN", Bits(0x7FFF, kTop | kAllOnes >> 2),
     Bits(0x7FFF, kTop | kTop >> 1 | 1)},
    {"QuietNaNsOfDifferentPayloads", Bits(0xFFFF, kTop | kTop >> 1 | 2),
     Bits(0x7FFF, kTop | kTop >> 1 | 9)},
    {"SignalingNaNsOfDifferentPayloads", Bits(0x7FFF, kTop | 9), Bits(0xFFFF, kTop | 3)},
    {"QuietNaNsOfOppositeSignsAndOnePayload", Bits(0xFFFF, kTop | kTop >> 1 | 5),
     Bits(0x7FFF, kTop | kTop >> 1 | 5)},
    {"SignalingNaNsOfOppositeSignsAndOnePayload", Bits(0xFFFF, kTop | 5), Bits(0x7FFF, kTop | 5)},
    {"SignalingNaNAndPseudoNaN", kSignalingNaN, kPseudoNaN},
    // Encodings the unit refuses, and pseudo-denormals, which it takes for
    // the normal numbers they stand for.
    {"UnnormalAndOne", kUnnormal, 1},
    {"UnnormalAndZero", kUnnormal, 0},
    {"PseudoZeroAndZero", kPseudoZero, 0},
    {"PseudoZeroAndInfinity", Minus(kPseudoZero), kInfinity},
    {"PseudoInfinityAndInfinity", kPseudoInfinity, kInfinity},
    {"PseudoInfinityAndOne", Minus(kPseudoInfinity), 1},
    {"PseudoNaNAndOne", kPseudoNaN, 1},
    {"PseudoNaNAndQuietNaN", kPseudoNaN, kQuietNaN},
    {"UnnormalOfTheSmallestExponentAndOne", Bits(1, kTop - 1), 1},
    {"PseudoDenormalAndOne", kPseudoDenormal, 1},
    {"PseudoDenormalAndZero", Minus(kPseudoDenormal), 0},
    {"PseudoDenormalAndTheSmallestNormalItEquals", kSmallestPseudoDenormal, kSmallestNormal},
    {"PseudoDenormalAndLargestDenormal", kPseudoDenormal, kLargestDenormal},
    {"PseudoDenormalAndAHalf", kPseudoDenormal, Power(-1)},
    {"LargestPseudoDenormalAndLargest", Bits(0, kAllOnes), kLargest},
};

class X87Edges : public OnTheUnit<testing::TestWithParam<EdgePair>> {};

TEST_P(X87Edges, MatchEveryOperationAndItsDigits) {
    const EdgePair& pair = GetParam();
    Findings findings;
    CheckPair(findings, pair.a, pair.b);
    for (const Value v : {pair.a, pair.b, pair.a + pair.b, pair.a - pair.b, pair.a * pair.b,
                          pair.a / pair.b, pair.b / pair.a}) {
        for (int count = 1; count <= 18; ++count) {
            findings.Add(x87::CheckDigits(v, count));
        }
        findings.Add(x87::CheckReadBack(v));
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, X87Edges, testing::ValuesIn(kEdgePairs), testsupport::CaseName{});

// ------------------------------------------------------------------ random operands

int Between(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Random bits below 2^count (count 0 to 64).
std::uint64_t LowBits(std::mt19937_64& random, int count) {
    return count == 0 ? 0 : random() >> (64 - count);
}

// Significands whose shapes make roundings hard: any bits, few leading bits
// (exact results and ties), runs of ones (carries), just above or below a
// power of two.
std::uint64_t Significand(std::mt19937_64& random) {
    switch (Between(random, 0, 4)) {
    case 0:
        return random();
    case 1:
        return random() & kAllOnes << Between(random, 0, 63);
    case 2:
        return kAllOnes - LowBits(random, Between(random, 0, 12));
    case 3:
        return kTop + LowBits(random, Between(random, 0, 12));
    default:
        return kTop - 1 - LowBits(random, Between(random, 0, 12));
    }
}

std::uint16_t Sign(std::mt19937_64& random) {
    return (random() & 1U) != 0 ? kMinus : 0;
}

// A number of about 2^(biased - 16383): below the normals a denormal of that
// scale (or zero), beyond the range the largest exponent.
Value AtExponent(std::mt19937_64& random, int biased) {
    const std::uint64_t significand = Significand(random) | kTop;
    if (biased >= 1) {
        return Bits(static_cast<std::uint16_t>(Sign(random) | std::min(biased, 0x7FFE)),
                    significand);
    }
    const int shift = 1 - biased;
    return Bits(Sign(random), shift < 64 ? significand >> shift : 0);
}

// Any encoding, of every class the format has.
Value AnyEncoding(std::mt19937_64& random) {
    const std::uint16_t sign = Sign(random);
    const std::uint64_t significand = Significand(random);
    const auto exponent = static_cast<std::uint16_t>(Between(random, 1, 0x7FFE));
    switch (Between(random, 0, 15)) {
    case 0:
        return Bits(sign, 0);
    case 1:
        return Bits(sign, significand & (kTop - 1));
    case 2:
        return Bits(sign, significand | kTop); // pseudo-denormal
    case 3:
        return Bits(sign | 0x7FFF, kTop);
    case 4:
        return Bits(sign | 0x7FFF, kTop | kTop >> 1 | LowBits(random, Between(random, 0, 62)));
    case 5:
        return Bits(sign | 0x7FFF, kTop | (LowBits(random, 62) | 1));
    case 6:
        return Bits(sign | exponent, significand & (kTop - 1)); // unnormal
    case 7:
        return Bits(sign | 0x7FFF, significand & (kTop - 1)); // pseudo-infinity or pseudo-NaN
    case 8:
        return AtExponent(random, Between(random, 16383 - 70, 16383 + 70));
    case 9:
        return AtExponent(random, Between(random, 1, 70));
    case 10:
        return AtExponent(random, Between(random, 0x7FFE - 70, 0x7FFE));
    default:
        return Bits(sign | exponent, significand | kTop);
    }
}

using Pair = std::pair<Value, Value>;

// Two operands whose result exponent (biased, from the operands' exponents)
// is about `target`: a product's the sum of theirs, a quotient's the difference.
Pair ProductNear(std::mt19937_64& random, int target) {
    const int a = Between(random, std::max(1, target - 0x7FFE + 16383),
                          std::min(0x7FFE, target + 16383 + 64));
    return {AtExponent(random, a), AtExponent(random, target + 16383 - a)};
}
Pair QuotientNear(std::mt19937_64& random, int target) {
    const int a =
        Between(random, std::max(1, target - 16383 - 64), std::min(0x7FFE, target + 16383));
    return {AtExponent(random, a), AtExponent(random, a - target + 16383)};
}

struct RandomPairs {
    const char* name;
    Pair (*make)(std::mt19937_64&);
};
void PrintTo(const RandomPairs& set, std::ostream* out) {
    *out << set.name;
}

constexpr RandomPairs kRandomPairs[] = {
    {"AnyEncodings",
     [](std::mt19937_64& r) {
         return Pair{AnyEncoding(r), AnyEncoding(r)};
     }},
    // Sums of nearby exponents cancel; b is sometimes a with a few low bits
    // changed and the other sign, which cancels almost everything.
    {"NearbyExponents",
     [](std::mt19937_64& r) {
         const int exponent = Between(r, -64, 0x7FFE);
         const Value a = AtExponent(r, exponent);
         if (Between(r, 0, 1) == 0) {
             return Pair{a, AtExponent(r, exponent + Between(r, -66, 66))};
         }
         return Pair{a, Bits(a.SignAndExponent() ^ kMinus,
                             a.Significand() ^ LowBits(r, Between(r, 0, 63)))};
     }},
    {"ProductsNearUnderflow",
     [](std::mt19937_64& r) {
         return ProductNear(r, Between(r, -66, 2));
     }},
    {"ProductsNearOverflow",
     [](std::mt19937_64& r) {
         return ProductNear(r, Between(r, 0x7FFC, 0x7FFF));
     }},
    {"QuotientsNearUnderflow",
     [](std::mt19937_64& r) {
         return QuotientNear(r, Between(r, -66, 2));
     }},
    {"QuotientsNearOverflow",
     [](std::mt19937_64& r) {
         return QuotientNear(r, Between(r, 0x7FFC, 0x7FFF));
     }},
    // Few significant bits each: exact products and sums, and many ties.
    {"ShortSignificands",
     [](std::mt19937_64& r) {
         const auto shorten = [&r](Value v) {
             return Bits(v.SignAndExponent(), v.Significand() & kAllOnes << Between(r, 24, 63));
         };
         const int exponent = Between(r, 1, 0x7FFE);
         return Pair{shorten(AtExponent(r, exponent)),
                     shorten(AtExponent(r, exponent + Between(r, -66, 66)))};
     }},
    // Two NaNs of any kinds, signs and payloads, some of them equal: which
    // one the result is.
    {"NaNPairs",
     [](std::mt19937_64& r) {
         const auto nan = [&r](std::uint64_t payload) {
             const std::uint64_t quiet = Between(r, 0, 1) == 0 ? kTop >> 1 : 0;
             return Bits(static_cast<std::uint16_t>(Sign(r) | 0x7FFF),
                         kTop | quiet | std::max<std::uint64_t>(payload, quiet == 0 ? 1 : 0));
         };
         const std::uint64_t payload = LowBits(r, Between(r, 0, 62));
         return Pair{nan(payload),
                     nan(Between(r, 0, 2) == 0 ? payload : LowBits(r, Between(r, 0, 62)))};
     }},
    {"DenormalsAndValuesNearOne",
     [](std::mt19937_64& r) {
         return Pair{AtExponent(r, Between(r, -64, 1)),
                     AtExponent(r, Between(r, 16383 - 70, 16383 + 70))};
     }},
};

class X87RandomPairs : public OnTheUnit<testing::TestWithParam<RandomPairs>> {};

constexpr int kPairsPerSet = 20000;

TEST_P(X87RandomPairs, MatchEveryOperation) {
    std::seed_seq seed(GetParam().name, GetParam().name + std::string_view(GetParam().name).size());
    std::mt19937_64 random(seed);
    Findings findings;
    for (int i = 0; i < kPairsPerSet; ++i) {
        const auto [a, b] = GetParam().make(random);
        CheckPair(findings, a, b);
        // Digits cost far more than arithmetic: those of every fourth pair.
        if (i % 4 == 0) {
            findings.Add(x87::CheckDigits(a, 18));
            findings.Add(x87::CheckDigits(a * b, Between(random, 1, 18)));
            findings.Add(x87::CheckDigits(a + b, 18));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, X87RandomPairs, testing::ValuesIn(kRandomPairs),
                         testsupport::CaseName{});

// ------------------------------------------------------------------ integers

TEST_F(X87Unit, IntegersConvertExactly) {
    Findings findings;
    for (const std::uint64_t bits :
         {std::uint64_t{0}, std::uint64_t{1}, kAllOnes, kTop, kTop - 1, kTop + 1, kAllOnes - 1,
          std::uint64_t{1} << 53 | 1, std::uint64_t{0xFFFFFFFF}, std::uint64_t{0x80000000},
          std::uint64_t{0xFFFF8000}}) {
        findings.Add(x87::CheckIntegers(bits));
    }
    std::mt19937_64 random(64);
    for (int i = 0; i < 100000; ++i) {
        findings.Add(x87::CheckIntegers(LowBits(random, Between(random, 0, 64))));
    }
}

// ------------------------------------------------------------------ FromBinary

TEST_F(X87Unit, BinaryNumbersRoundOnce) {
    struct Binary {
        const char* name;
        bool negative;
        std::uint64_t significand;
        long long exponent;
    };
    const Binary binary[] = {
        {"Zero", false, 0, 5},
        {"MinusZero", true, 0, -100000},
        {"SmallestDenormal", false, 1, -16445},
        {"HalfTheSmallestDenormalTiesToZero", false, 1, -16446},
        {"ThreeHalvesOfTheSmallestDenormalTieUp", false, 3, -16446},
        {"LargestDenormalAndAHalfTieUpToTheSmallestNormal", false, kAllOnes, -16446},
        {"WideSignificandIntoTheDenormals", true, kAllOnes - 2, -16460},
        {"Largest", false, kAllOnes, 16320},
        {"JustBeyondTheLargest", false, kAllOnes, 16321},
        {"LargestPower", true, 1, 16383},
        {"PowerBeyondTheLargest", false, 1, 16384},
        {"FarBelow", false, kAllOnes, -20000},
        {"SmallestExponent", false, kAllOnes, std::numeric_limits<long long>::min()},
        {"LargestExponent", true, 1, std::numeric_limits<long long>::max()},
    };
    Findings findings;
    for (const Binary& b : binary) {
        SCOPED_TRACE(b.name);
        findings.Add(x87::CheckBinary(b.negative, b.significand, b.exponent));
    }
    std::mt19937_64 random(2);
    for (int i = 0; i < 50000; ++i) {
        findings.Add(x87::CheckBinary((random() & 1U) != 0, LowBits(random, Between(random, 0, 64)),
                                      Between(random, -16600, 16500)));
    }
}

// ------------------------------------------------------------------ ToDecimal ties

// m x 2^e whose decimal digits end in a 5 right after `count` of them: the
// halfway cases of ToDecimal, with their neighbours just above and below.
TEST_F(X87Unit, DigitsTiesRoundToEven) {
    constexpr std::uint64_t kNineteenDigits = 10'000'000'000'000'000'000U;
    std::mt19937_64 random(10);
    Findings findings;
    for (int found = 0; found < 20000;) {
        const int e = Between(random, -27, 25);
        std::uint64_t fives = 1;
        for (int i = 0; i < std::abs(e); ++i) {
            fives *= 5;
        }
        // The digits n: for m x 2^-j (m odd) they are m x 5^j, an odd
        // multiple of 5; for m x 2^e with m = n x 5^e, n itself then e zeros.
        std::uint64_t m = 0;
        std::uint64_t n = 0;
        if (e < 0) {
            m = LowBits(random, Between(random, 1, 64)) % ((kNineteenDigits - 1) / fives) | 1;
            n = m * fives;
        } else {
            n = LowBits(random, Between(random, 4, 64)) % (kAllOnes / fives / 10) * 10 + 5;
            m = n * fives;
        }
        int digits = 0;
        for (std::uint64_t rest = n; rest != 0; rest /= 10) {
            ++digits;
        }
        if (digits < 2 || digits > 19) {
            continue;
        }
        ++found;
        const int lead = 63 - std::countl_zero(m);
        const Value tie =
            Bits(static_cast<std::uint16_t>(Sign(random) | (16383 + lead + e)), m << (63 - lead));
        for (const std::uint64_t step : {std::uint64_t{0}, std::uint64_t{1}, kAllOnes}) {
            const std::uint64_t significand = tie.Significand() + step;
            if ((significand & kTop) != 0) {
                findings.Add(
                    x87::CheckDigits(Bits(tie.SignAndExponent(), significand), digits - 1));
            }
        }
    }
}

// ------------------------------------------------------------------ FromDecimal

// digits x 10^exponent.
struct DecimalNumber {
    std::string digits;
    long long exponent = 0;
    bool negative = false;
};

// The exact decimal of (2s + 1) x 2^k, the midpoint of two neighbours:
// in base 10^9 limbs, multiplied by twos or fives a limb-sized step at a
// time (x 2^-n is x 5^n x 10^-n).
DecimalNumber Midpoint(std::uint64_t s, int k) {
    constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint64_t> limbs;
    for (std::uint64_t rest = s; rest != 0; rest /= kBase) {
        limbs.push_back(rest % kBase);
    }
    const auto multiplyAdd = [&limbs](std::uint64_t factor, std::uint64_t carry) {
        for (std::uint64_t& limb : limbs) {
            const std::uint64_t product = limb * factor + carry;
            limb = product % kBase;
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase) {
            limbs.push_back(carry % kBase);
        }
    };
    multiplyAdd(2, 1);
    DecimalNumber number;
    for (int n = k; n > 0; n -= 29) {
        multiplyAdd(std::uint64_t{1} << std::min(n, 29), 0);
    }
    for (int n = -k; n > 0; n -= 13) {
        std::uint64_t fives = 1;
        for (int i = 0; i < std::min(n, 13); ++i) {
            fives *= 5;
        }
        multiplyAdd(fives, 0);
    }
    number.exponent = std::min(k, 0);
    number.digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(limbs[i]);
        number.digits += std::string(9 - limb.size(), '0') + limb;
    }
    while (number.digits.back() == '0') {
        number.digits.pop_back();
        ++number.exponent;
    }
    return number;
}

// Exactly halfway between two neighbours a number rounds to the one with an
// even significand; a little below or above it, to the nearer one. Known
// without the C library, so this runs with any.
TEST_F(X87Unit, MidpointsBetweenNeighboursRoundToEven) {
    std::mt19937_64 random(5);
    Findings findings;
    const auto expect = [&findings](const DecimalNumber& number, Value expected) {
        const std::optional<Value> read =
            Value::FromDecimal(number.digits, number.exponent, number.negative);
        const std::string text = number.digits.substr(0, 24) + "... (" +
                                 std::to_string(number.digits.size()) + " digits) x 10^" +
                                 std::to_string(number.exponent);
        if (!read) {
            findings.Add("FromDecimal " + text + ": expected " + x87::Encoding(expected) +
                         ", none");
        } else if (!read->SameBits(expected)) {
            findings.Add("FromDecimal " + text + ": expected " + x87::Encoding(expected) +
                         ", software " + x87::Encoding(*read));
        }
    };
    for (int i = 0; i < 400; ++i) {
        // Mostly near one, where the digits are few, and some anywhere.
        const int exponent = i % 4 == 0   ? Between(random, 0, 0x7FFE)
                             : i % 4 == 1 ? Between(random, 0, 2)
                                          : Between(random, 16383 - 200, 16383 + 200);
        std::uint64_t significand = Significand(random);
        significand = exponent == 0 ? std::max<std::uint64_t>(significand & (kTop - 1), 1)
                                    : significand | kTop;
        if (exponent == 0x7FFE && significand == kAllOnes) {
            continue; // the largest value has no finite neighbour above
        }
        const std::uint16_t sign = Sign(random);
        const Value below = Bits(static_cast<std::uint16_t>(sign | exponent), significand);
        const Value above = significand == kAllOnes
                                ? Bits(static_cast<std::uint16_t>(sign | (exponent + 1)), kTop)
                            : exponent == 0 && significand == kTop - 1
                                ? Bits(sign | 1, kTop)
                                : Bits(below.SignAndExponent(), significand + 1);
        DecimalNumber midpoint = Midpoint(significand, std::max(exponent, 1) - 16383 - 64);
        midpoint.negative = sign != 0;
        expect(midpoint, (significand & 1U) == 0 ? below : above);
        DecimalNumber justAbove = midpoint;
        justAbove.digits += '1';
        --justAbove.exponent;
        expect(justAbove, above);
        DecimalNumber justBelow = midpoint;
        --justBelow.digits.back();
        justBelow.digits += '9';
        --justBelow.exponent;
        expect(justBelow, below);
        if (i % 8 == 0) {
            // Digits far beyond the 11600 that FromDecimal works with.
            DecimalNumber farAbove = midpoint;
            farAbove.digits += std::string(15000, '0') + '1';
            farAbove.exponent -= 15001;
            expect(farAbove, above);
            DecimalNumber farBelow = justBelow;
            farBelow.digits += std::string(15000, '9');
            farBelow.exponent -= 15000;
            expect(farBelow, below);
        }
    }
}

// Random digit runs, read by glibc's strtold in three rounding modes as the reference.
struct RandomDecimals {
    const char* name;
    DecimalNumber (*make)(std::mt19937_64&);
};
void PrintTo(const RandomDecimals& set, std::ostream* out) {
    *out << set.name;
}

std::string RandomDigits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

// `digits` scaled so that the number is about 10^magnitude.
DecimalNumber AtMagnitude(std::string digits, int magnitude, std::mt19937_64& random) {
    const auto size = static_cast<long long>(digits.size());
    return {std::move(digits), magnitude - size, (random() & 1U) != 0};
}

constexpr RandomDecimals kRandomDecimals[] = {
    {"AnyScale",
     [](std::mt19937_64& r) {
         return AtMagnitude(RandomDigits(r, Between(r, 1, 25)), Between(r, -4960, 4940), r);
     }},
    {"NearTheUnderflowEdge",
     [](std::mt19937_64& r) {
         return AtMagnitude(RandomDigits(r, Between(r, 1, 40)), Between(r, -4953, -4929), r);
     }},
    {"NearTheOverflowEdge",
     [](std::mt19937_64& r) {
         return AtMagnitude(RandomDigits(r, Between(r, 1, 40)), Between(r, 4929, 4934), r);
     }},
    // Long runs of zeros or nines after the first digits: numbers within a
    // hair of a representable value or of a midpoint.
    {"LongDigitRuns",
     [](std::mt19937_64& r) {
         std::string digits = RandomDigits(r, Between(r, 1, 25));
         digits +=
             std::string(static_cast<std::size_t>(Between(r, 10, 800)), r() % 2 == 0 ? '0' : '9');
         digits += RandomDigits(r, Between(r, 0, 3));
         return AtMagnitude(std::move(digits), Between(r, -4955, 4935), r);
     }},
    {"LeadingZerosAndHugeExponents",
     [](std::mt19937_64& r) {
         std::string digits = std::string(static_cast<std::size_t>(Between(r, 0, 300)), '0') +
                              RandomDigits(r, Between(r, 1, 20));
         const long long scale = std::uniform_int_distribution<long long>(
             -4'000'000'000'000'000'000, 4'000'000'000'000'000'000)(r);
         return DecimalNumber{std::move(digits),
                              Between(r, 0, 1) == 0 ? scale : Between(r, -5300, 5300),
                              (r() & 1U) != 0};
     }},
    {"Zeros",
     [](std::mt19937_64& r) {
         return DecimalNumber{std::string(static_cast<std::size_t>(Between(r, 1, 60)), '0'),
                              std::uniform_int_distribution<long long>(
                                  -9'000'000'000'000'000'000, 9'000'000'000'000'000'000)(r),
                              (r() & 1U) != 0};
     }},
};

class X87RandomDecimals : public OnTheUnit<testing::TestWithParam<RandomDecimals>> {};

TEST_P(X87RandomDecimals, ReadAsStrtoldReads) {
    if (!x87::kExactStrtold) {
        GTEST_SKIP() << "this C library's strtold is not correctly rounded (see "
                        "x87_reference.h); the Linux build compares FromDecimal with glibc's";
    }
    std::seed_seq seed(GetParam().name, GetParam().name + std::string_view(GetParam().name).size());
    std::mt19937_64 random(seed);
    Findings findings;
    for (int i = 0; i < 4000; ++i) {
        const DecimalNumber number = GetParam().make(random);
        findings.Add(x87::CheckDecimal(number.digits, number.exponent, number.negative));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, X87RandomDecimals, testing::ValuesIn(kRandomDecimals),
                         testsupport::CaseName{});

} // namespace
} // namespace codecalc
