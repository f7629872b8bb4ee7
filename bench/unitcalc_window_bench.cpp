// One keystroke into the converter's first input box on a real, shown
// window: the key filter, the box's own edit and the recompute of all six
// rows. Beside it, the work it cannot avoid: six snprintf("%.13f") for the
// row texts, and the widgets' own work (the same keystroke into a plain line
// edit, and the six result boxes' setText). It should stay within 3x their sum.
#include "form1.h"
#include "offscreen_main.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kRowCount = unitcalc::kRows.size();
// Row 0 (pF > nF) alternates between "47" and "4": a digit, then Backspace.
constexpr std::array<Qt::Key, 2> kKeys = {Qt::Key_7, Qt::Key_Backspace};
constexpr std::array<double, 2> kPicofarads = {47.0, 4.0};

QLineEdit* Find(const QWidget& window, const QString& name) {
    auto* box = window.findChild<QLineEdit*>(name);
    if (box == nullptr) {
        std::fprintf(stderr, "no line edit named %s\n", qPrintable(name));
        std::exit(1);
    }
    return box;
}

// A keystroke that changed nothing would measure nothing.
void ExpectText(const QLineEdit& box, const char* expected) {
    if (box.text() != QLatin1String(expected)) {
        std::fprintf(stderr, "%s holds [%s], expected [%s]\n", qPrintable(box.objectName()),
                     qPrintable(box.text()), expected);
        std::exit(1);
    }
}

} // namespace

std::vector<std::unique_ptr<QWidget>> bench::RegisterWindowBenchmarks() {
    std::vector<std::unique_ptr<QWidget>> windows;
    auto form = std::make_unique<unitcalc::Form1>('.');
    form->show();
    auto plain = std::make_unique<QWidget>();
    auto* plainBox = new QLineEdit(plain.get());
    plain->show();
    QCoreApplication::processEvents();

    QLineEdit* input = Find(*form, QStringLiteral("Text1_0"));
    std::array<QLineEdit*, kRowCount> outputs{};
    for (std::size_t row = 0; row < outputs.size(); ++row) {
        outputs[row] = Find(*form, QStringLiteral("Text2_%1").arg(row));
    }

    // Each keystroke's texts, as the window writes them.
    std::array<std::array<QString, kRowCount>, 2> written;
    QTest::keyClick(input, Qt::Key_4);
    QTest::keyClick(plainBox, Qt::Key_4);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        QTest::keyClick(input, kKeys[k]);
        QTest::keyClick(plainBox, kKeys[k]);
        ExpectText(*input, k == 0 ? "47" : "4");
        ExpectText(*plainBox, k == 0 ? "47" : "4");
        for (std::size_t row = 0; row < outputs.size(); ++row) {
            written[k][row] = outputs[row]->text();
        }
    }
    ExpectText(*outputs[0], "0.004");

    // The alternation carries over between runs, so the texts never grow.
    benchmark::RegisterBenchmark("Text1_0_keystroke", [input](benchmark::State& state) {
        static std::size_t k = 1;
        for (auto _ : state) {
            k ^= 1;
            QTest::keyClick(input, kKeys[k]);
        }
    });
    benchmark::RegisterBenchmark("Baseline/6x_snprintf_13f", [](benchmark::State& state) {
        char text[400];
        std::size_t k = 1;
        for (auto _ : state) {
            k ^= 1;
            for (const unitcalc::Row& row : unitcalc::kRows) {
                benchmark::DoNotOptimize(std::snprintf(
                    text, sizeof text, "%.13f", unitcalc::ConvertNumber(row, kPicofarads[k])));
                benchmark::ClobberMemory();
            }
        }
    });
    benchmark::RegisterBenchmark("Baseline/plain_keystroke", [plainBox](benchmark::State& state) {
        static std::size_t k = 1;
        for (auto _ : state) {
            k ^= 1;
            QTest::keyClick(plainBox, kKeys[k]);
        }
    });
    benchmark::RegisterBenchmark("Baseline/6x_setText",
                                 [outputs, written](benchmark::State& state) {
                                     std::size_t k = 1;
                                     for (auto _ : state) {
                                         k ^= 1;
                                         for (std::size_t row = 0; row < outputs.size(); ++row) {
                                             outputs[row]->setText(written[k][row]);
                                         }
                                     }
                                 });

    windows.push_back(std::move(form));
    windows.push_back(std::move(plain));
    return windows;
}

CAPTOOLS_OFFSCREEN_BENCHMARK_MAIN()
