// libFuzzer target of codecalc's Value against the x87 unit: two 10-byte
// encodings and an operation byte, the software's result compared bit for
// bit with the unit's and its digits with printf's (the checks of
// testsupport/x87_reference.h, which the differential tests share).
#include "fuzz_support.h"
#include "value.h"
#include "x87_reference.h"

#include <cstring>
#include <string>

using codecalc::Value;
using fuzzsupport::Check;

namespace {

constexpr std::size_t kBits = 10;

// The layout in memory: the significand, then sign and exponent.
Value Read(const std::uint8_t* bytes) {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
    return Value::FromEncoding(signAndExponent, significand);
}

void Expect(const std::string& mismatch) {
    Check(mismatch.empty(), "the software computes what the x87 unit computes", mismatch);
}

} // namespace

// Bytes: a, b, then the operation in the low 3 bits of one byte and the
// count of digits in the rest (all ones there: a and b made NaNs); any further
// bytes are more decimal digits.
void FuzzValueArithmetic(const std::uint8_t* data, std::size_t size) {
    if (size < 2 * kBits + 1) {
        return;
    }
    static const bool unitReady = [] {
        const std::string problem = x87::UnitProblem();
        Check(problem.empty(), "the x87 unit rounds to nearest at 64 bits", problem);
        return true;
    }();
    (void)unitReady;
    Value a = Read(data);
    Value b = Read(data + kBits);
    const unsigned operation = data[2 * kBits] & 7U;
    const int count = 1 + (data[2 * kBits] >> 3) % 18;
    if ((data[2 * kBits] >> 3) == 31) {
        // Two NaNs, as random bits would almost never give: which one the
        // result is.
        const auto nan = [](Value v) {
            const std::uint64_t significand = v.Significand() | std::uint64_t{1} << 63;
            return Value::FromEncoding(static_cast<std::uint16_t>(v.SignAndExponent() | 0x7FFF),
                                       significand << 1 == 0 ? significand | 1 : significand);
        };
        a = nan(a);
        b = nan(b);
    }
    switch (operation) {
    case 0:
    case 1:
    case 2:
    case 3: {
        const x87::Arithmetic arithmetic = x87::kArithmetic[operation];
        Expect(x87::CheckArithmetic(arithmetic, a, b));
        const Value result = x87::Apply(arithmetic, a, b);
        Expect(x87::CheckDigits(result, count));
        Expect(x87::CheckReadBack(result));
        break;
    }
    case 4:
        Expect(x87::CheckComparison(a, b));
        break;
    case 5:
        Expect(x87::CheckUnary(a));
        Expect(x87::CheckUnary(b));
        Expect(x87::CheckDigits(a, count));
        Expect(x87::CheckReadBack(a));
        break;
    case 6:
        Expect(x87::CheckIntegers(a.Significand()));
        // b's 16 bits as a signed exponent reach beyond the range both ways.
        Expect(x87::CheckBinary(b.SignBit(), a.Significand(),
                                static_cast<std::int16_t>(b.SignAndExponent())));
        break;
    default: {
        // a's significand in decimal, then a digit from each further byte,
        // scaled by b's 16 bits as a signed power of ten.
        std::string digits = std::to_string(a.Significand());
        for (std::size_t i = 2 * kBits + 1; i < size; ++i) {
            digits += static_cast<char>('0' + data[i] % 10);
        }
        Expect(
            x87::CheckDecimal(digits, static_cast<std::int16_t>(b.SignAndExponent()), a.SignBit()));
        break;
    }
    }
}

#ifdef CAPTOOLS_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CAPTOOLS_FUZZ_TARGET(data, size);
    return 0;
}
#endif
