// Shared pieces of the libFuzzer targets: how a finding is reported, how the
// fuzz bytes become arguments, and small readers of number texts that do not
// reuse the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzsupport {

// A broken property: print it with the texts involved and abort, so that
// libFuzzer keeps the input as a crash file.
[[noreturn]] inline void Fail(const char* property, std::string_view detail) {
    std::fprintf(stderr, "property broken: %s\n  [%.*s]\n", property,
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Check(bool holds, const char* property, std::string_view detail) {
    if (!holds) {
        Fail(property, detail);
    }
}

// Every target reads the regional separator from its first byte: both
// separators that real regional settings use.
inline char SeparatorFrom(std::uint8_t byte) {
    return (byte & 1U) != 0 ? ',' : '.';
}

inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a number text from its first non-zero digit to its last.
inline std::string SignificantDigits(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (IsDigit(c) && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

// The text with its separator replaced by a period, for the C library's
// readers (which run in the "C" locale inside the fuzzers).
inline std::string WithPeriod(std::string_view text, char separator) {
    std::string copy(text);
    for (char& c : copy) {
        if (c == separator) {
            c = '.';
        }
    }
    return copy;
}

} // namespace fuzzsupport
