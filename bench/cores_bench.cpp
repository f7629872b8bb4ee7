// The cores' number work beside the C library call that any correct
// implementation must at least make: one snprintf("%.17Le") per FormatValue,
// one strtold per ParseValue, six snprintf("%.13f") per recompute of the
// converter's six rows; and Value's arithmetic beside the x87 unit's own
// instruction on the same operands.
#include "capacitance.h"
#include "conversion.h"
#include "x87_reference.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Values as the calculator shows them: decoded codes in each unit, a typed
// value, and one beyond 10^15 for the scientific form.
const std::array<codecalc::Value, 8> kValues = [] {
    constexpr std::array<std::string_view, 8> texts = {"0.1",   "100",   "100000",  "4.7E-9",
                                                       "0.022", "33000", "1.5E-12", "2.2E18"};
    std::array<codecalc::Value, 8> values;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        values[k] = codecalc::ParseValue(texts[k], '.');
    }
    return values;
}();

// Texts the converter's rows receive: a short entry, decimals, a long one.
constexpr std::array<std::string_view, 4> kInputs = {"4", "47.5", "0.0033", "123456789.25"};

template <typename Table> [[nodiscard]] const auto& Cycle(const Table& table, std::size_t& i) {
    const auto& item = table[i];
    i = (i + 1) % table.size();
    return item;
}

void FormatValue(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(codecalc::FormatValue(Cycle(kValues, i), '.'));
    }
}

// The same values on the x87 unit, for the C library.
void BaselineSnprintfLe(benchmark::State& state) {
    std::array<long double, kValues.size()> hardware;
    for (std::size_t k = 0; k < kValues.size(); ++k) {
        hardware[k] = x87::Load(kValues[k]);
    }
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.17Le", Cycle(hardware, i)));
        benchmark::ClobberMemory();
    }
}

// Texts as a technician types them, of every magnitude from 10^-40 to
// 10^40: 1 to 15 digits, with and without a fraction and an exponent.
const std::vector<std::string> kTypedTexts = [] {
    std::mt19937_64 random(40);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 256; ++i) {
        const int count = between(1, 15);
        std::string digits;
        for (int k = 0; k < count; ++k) {
            digits += static_cast<char>('0' + between(k == 0 ? 1 : 0, 9));
        }
        const int point = between(0, 2) == 0 ? count : between(0, count);
        const int fraction = count - point;
        std::string text = digits.substr(0, static_cast<std::size_t>(point));
        if (fraction > 0) {
            text += '.' + digits.substr(static_cast<std::size_t>(point));
        }
        const int magnitude = between(-40, 40);
        if (between(0, 1) == 0 || magnitude - point + 1 != 0) {
            text += 'E' + std::to_string(magnitude - point + 1);
        }
        texts.push_back(text);
    }
    return texts;
}();

void ParseValue(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(codecalc::ParseValue(Cycle(kTypedTexts, i), '.'));
    }
}

// The C library's reading of the same texts, to the x87 format.
void BaselineStrtold(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtold(Cycle(kTypedTexts, i).c_str(), nullptr));
    }
}

// Operand pairs of every magnitude (2^-8000 to 2^8000 each, so that no
// product or quotient leaves the normal range), as Values and as the same
// bits on the x87 unit.
struct Operands {
    std::vector<codecalc::Value> a;
    std::vector<codecalc::Value> b;
    std::vector<long double> x;
    std::vector<long double> y;
};

const Operands kOperands = [] {
    std::mt19937_64 random(80);
    Operands operands;
    const auto any = [&random] {
        const auto exponent = static_cast<std::uint16_t>(
            16383 + std::uniform_int_distribution<int>(-8000, 8000)(random));
        const std::uint16_t sign = (random() & 1U) != 0 ? 0x8000 : 0;
        return codecalc::Value::FromEncoding(static_cast<std::uint16_t>(sign | exponent),
                                             random() | std::uint64_t{1} << 63);
    };
    for (int i = 0; i < 256; ++i) {
        operands.a.push_back(any());
        operands.b.push_back(any());
        operands.x.push_back(x87::Load(operands.a.back()));
        operands.y.push_back(x87::Load(operands.b.back()));
    }
    return operands;
}();

template <x87::Arithmetic operation> void ValueArithmetic(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x87::Apply(operation, kOperands.a[i], kOperands.b[i]));
        i = (i + 1) % kOperands.a.size();
    }
}

template <x87::Arithmetic operation> void BaselineX87(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x87::Apply(operation, kOperands.x[i], kOperands.y[i]));
        i = (i + 1) % kOperands.x.size();
    }
}

void DecodeAndRescale(benchmark::State& state) {
    constexpr std::array<std::string_view, 4> codes = {"104", "473", "229", "568"};
    std::size_t i = 0;
    for (auto _ : state) {
        const codecalc::Value picofarads = codecalc::DecodeCapacitorCode(Cycle(codes, i));
        benchmark::DoNotOptimize(codecalc::Rescale(picofarads, codecalc::kPicofaradExponent, -6));
    }
}

// All six rows, as one keystroke recomputes them: one input filled in.
void ConvertSixRows(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view input = Cycle(kInputs, i);
        for (int index = 0; index < static_cast<int>(unitcalc::kRows.size()); ++index) {
            benchmark::DoNotOptimize(unitcalc::ConvertRow(index, input, '.'));
        }
    }
}

void BaselineSixSnprintfF(benchmark::State& state) {
    std::array<double, kInputs.size()> numbers{};
    for (std::size_t k = 0; k < kInputs.size(); ++k) {
        numbers[k] = std::stod(std::string(kInputs[k]));
    }
    std::size_t i = 0;
    char text[400];
    for (auto _ : state) {
        const double number = Cycle(numbers, i);
        for (const unitcalc::Row& row : unitcalc::kRows) {
            benchmark::DoNotOptimize(
                std::snprintf(text, sizeof text, "%.13f", unitcalc::ConvertNumber(row, number)));
            benchmark::ClobberMemory();
        }
    }
}

void FormatConverted(benchmark::State& state) {
    constexpr std::array<double, 4> numbers = {0.004, 47500.0, 3.3e-9, 123456789250.0};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unitcalc::FormatConverted(Cycle(numbers, i), '.'));
    }
}

} // namespace

BENCHMARK(FormatValue);
BENCHMARK(BaselineSnprintfLe)->Name("Baseline/snprintf_17Le");
BENCHMARK(ParseValue);
BENCHMARK(BaselineStrtold)->Name("Baseline/strtold");
BENCHMARK(ValueArithmetic<x87::Arithmetic::kSum>)->Name("Value_add");
BENCHMARK(BaselineX87<x87::Arithmetic::kSum>)->Name("Baseline/x87_add");
BENCHMARK(ValueArithmetic<x87::Arithmetic::kProduct>)->Name("Value_multiply");
BENCHMARK(BaselineX87<x87::Arithmetic::kProduct>)->Name("Baseline/x87_multiply");
BENCHMARK(ValueArithmetic<x87::Arithmetic::kQuotient>)->Name("Value_divide");
BENCHMARK(BaselineX87<x87::Arithmetic::kQuotient>)->Name("Baseline/x87_divide");
BENCHMARK(DecodeAndRescale);
BENCHMARK(ConvertSixRows);
BENCHMARK(BaselineSixSnprintfF)->Name("Baseline/6x_snprintf_13f");
BENCHMARK(FormatConverted);

BENCHMARK_MAIN();
