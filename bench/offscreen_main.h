// The main() of the window benchmarks: the offscreen platform unless another
// is asked for, the application object, then the registered benchmarks.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace bench {

// Builds the windows and registers their benchmarks, once the application
// object exists. The windows returned must go before the application does.
[[nodiscard]] std::vector<std::unique_ptr<QWidget>> RegisterWindowBenchmarks();

} // namespace bench

#define CAPTOOLS_OFFSCREEN_BENCHMARK_MAIN()                                                        \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {                                      \
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));                            \
        }                                                                                          \
        benchmark::Initialize(&argc, argv);                                                        \
        QApplication application(argc, argv);                                                      \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {                                  \
            return 1;                                                                              \
        }                                                                                          \
        const auto windows = bench::RegisterWindowBenchmarks();                                    \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
