/*
 * Arithmetic on unsigned integers of any length, held as 32-bit limbs with the least significant
 * first. Zero is the empty vector and the top limb is otherwise nonzero; BitLength and the
 * comparison rely on this, so the operations that can clear high bits end in Trim. Division is
 * built from the shifts, the comparison and Subtract, all working in place.
 */
#include "big_integer.h"

namespace codecalc {

BigInteger::BigInteger(std::uint64_t value) {
    limbs_.reserve(8);
    if (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        if ((value >> 32) != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
        }
    }
}

// A nonzero factor keeps the top limb nonzero, so no trim is needed. On zero the loop does nothing
// and the addend becomes the value.
void BigInteger::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is below 2^64.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
}

void BigInteger::MultiplyByPowerOfFive(long long n) {
    // Thirteen factors of five at a time fit one limb.
    constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;
    for (; n >= 13; n -= 13) {
        MultiplyAdd(kFiveToThe13, 0);
    }
    std::uint32_t rest = 1;
    for (; n > 0; --n) {
        rest *= 5;
    }
    // For n = 30, two passes above leave n = 4, and this multiplies by 625.
    MultiplyAdd(rest, 0);
}

void BigInteger::ShiftLeft(std::size_t bits) {
    if (limbs_.empty()) {
        return;
    }
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    // With part 0 the carry would need a shift by 32, which is undefined for a 32-bit limb.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0U);
}

void BigInteger::ShiftRight(std::size_t bits) {
    const std::size_t whole = bits / 32;
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    const unsigned part = bits % 32;
    if (part != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // Going upwards, the limb above is still unshifted when its low bits are taken.
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0U;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
}

// Needs smaller <= *this, as a borrow out of the top limb is dropped.
void BigInteger::Subtract(const BigInteger& smaller) {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // 64 bits wide, because a full limb plus the borrow is 2^32.
        const std::uint64_t taken =
            std::uint64_t{i < smaller.limbs_.size() ? smaller.limbs_[i] : 0U} + borrow;
        borrow = limbs_[i] < taken ? 1U : 0U;
        limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - taken);
    }
    Trim();
}

// Leaves the remainder in *this and needs a nonzero divisor. For 13 / 3 the shift is 2: step 12 is
// subtracted, 6 and 3 do not fit in the remaining 1, giving binary 100, or 4.
std::uint64_t BigInteger::DivideSmallQuotient(const BigInteger& divisor) {
    if (*this < divisor) {
        return 0;
    }
    // Binary long division: the quotient has at most 64 bits, so the divisor
    // is shifted up once and back one bit per step.
    const std::size_t shift = BitLength() - divisor.BitLength();
    BigInteger step = divisor;
    step.ShiftLeft(shift);
    std::uint64_t quotient = 0;
    for (std::size_t bit = shift + 1; bit-- > 0;) {
        quotient <<= 1;
        if (*this >= step) {
            Subtract(step);
            quotient |= 1U;
        }
        // Only the last pass shifts out a bit of the divisor itself, and step is not used after
        // it.
        step.ShiftRight(1);
    }
    return quotient;
}

std::size_t BigInteger::BitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    std::size_t bits = (limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() <=> b.limbs_.size();
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] <=> b.limbs_[i];
        }
    }
    return std::strong_ordering::equal;
}

void BigInteger::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

} // namespace codecalc
