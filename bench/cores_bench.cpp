// The cores' number work beside the C library call that any correct
// implementation must at least make: one snprintf("%.17Le") per FormatValue,
// six snprintf("%.13f") per recompute of the converter's six rows.
#include "capacitance.h"
#include "conversion.h"
#include "x87_reference.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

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

void ParseValue(benchmark::State& state) {
    std::array<std::string, kValues.size()> texts;
    for (std::size_t k = 0; k < kValues.size(); ++k) {
        texts[k] = codecalc::FormatValue(kValues[k], '.');
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(codecalc::ParseValue(Cycle(texts, i), '.'));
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
BENCHMARK(DecodeAndRescale);
BENCHMARK(ConvertSixRows);
BENCHMARK(BaselineSixSnprintfF)->Name("Baseline/6x_snprintf_13f");
BENCHMARK(FormatConverted);

BENCHMARK_MAIN();
