// An unsigned integer of any size: just what converting exactly between
// decimal digits and the 80-bit format needs (5^n and 2^n of the whole
// exponent range, and a quotient that fits 64 bits).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codecalc {

class BigInteger {
public:
    explicit BigInteger(std::uint64_t value);

    // this = this * factor + addend
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    // this = this * 5^n
    void MultiplyByPowerOfFive(long long n);
    void ShiftLeft(std::size_t bits);
    void ShiftRight(std::size_t bits);
    // this -= smaller; smaller must not be greater than this.
    void Subtract(const BigInteger& smaller);

    // floor(this / divisor), which must be below 2^64; this keeps the remainder.
    [[nodiscard]] std::uint64_t DivideSmallQuotient(const BigInteger& divisor);

    [[nodiscard]] std::size_t BitLength() const;
    [[nodiscard]] bool IsZero() const { return limbs_.empty(); }

    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);
    friend bool operator==(const BigInteger& a, const BigInteger& b) = default;

private:
    void Trim();

    // 32-bit limbs from the least significant one, no leading zero limbs.
    std::vector<std::uint32_t> limbs_;
};

} // namespace codecalc
