// The calculator's two value handlers on a real, shown window, beside the
// work they cannot avoid: one snprintf("%.17Le") for the number text, and the
// widgets' own calls (the value field's setText; for a click also typing the
// code, for a unit pick the list's change of entry). Each run alternates
// between two inputs with different texts, so that every call really writes.
// A handler should stay within 3x their sum.
#include "form1.h"
#include "offscreen_main.h"
#include "x87_reference.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

template <typename Widget> Widget* Find(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::exit(1);
    }
    return widget;
}

int IndexOfUnit(const QComboBox& units, codecalc::Exponent exponent) {
    for (int index = 0; index < units.count(); ++index) {
        if (codecalc::UnitExponent(units.itemText(index).toStdString()) == exponent) {
            return index;
        }
    }
    std::fprintf(stderr, "no unit of exponent %d\n", exponent);
    std::exit(1);
}

} // namespace

std::vector<std::unique_ptr<QWidget>> bench::RegisterWindowBenchmarks() {
    auto owned = std::make_unique<codecalc::Form1>('.');
    codecalc::Form1* form = owned.get();
    form->show();
    QCoreApplication::processEvents();

    auto* value = Find<QLineEdit>(*form, "Edit4");
    auto* units = Find<QComboBox>(*form, "ComboBox4");
    auto* code = Find<QLineEdit>(*form, "Edit1");
    // "104" decoded in microfarads is 0.1; picking nanofarads turns it into
    // 100 and picking microfarads back into 0.1.
    const std::array<int, 2> picks = {IndexOfUnit(*units, -6), IndexOfUnit(*units, -9)};
    const std::array<long double, 2> pickedValues = {x87::Load(codecalc::ParseValue("0.1", '.')),
                                                     x87::Load(codecalc::Value(100))};
    code->setText(QStringLiteral("104"));
    units->setCurrentIndex(picks[0]);
    form->ComboBox4Change();
    form->Button1Click();
    // The texts each pick writes, for the baseline.
    std::array<QString, 2> pickTexts;
    for (std::size_t k = 0; k < picks.size(); ++k) {
        units->setCurrentIndex(picks[k]);
        form->ComboBox4Change();
        pickTexts[k] = value->text();
    }
    // A click alternates between two codes whose values differ, "104" and
    // "473" in the last unit picked (nanofarads: 100 and 47), so that each
    // click writes a new text, as a technician's click on a new code does; a
    // click that changes nothing would write nothing. Typing the code
    // (Edit1's setText) is in the baseline too.
    const std::array<QString, 2> codes = {QStringLiteral("104"), QStringLiteral("473")};
    std::array<QString, 2> clickTexts;
    std::array<long double, 2> clickValues{};
    for (std::size_t k = 0; k < codes.size(); ++k) {
        code->setText(codes[k]);
        form->Button1Click();
        clickTexts[k] = value->text();
        clickValues[k] = x87::Load(codecalc::ParseValue(clickTexts[k].toStdString(), '.'));
    }
    if (clickTexts[0] == clickTexts[1]) {
        std::fprintf(stderr, "the two codes give the same text\n");
        std::exit(1);
    }

    benchmark::RegisterBenchmark("Button1Click", [form, code, codes](benchmark::State& state) {
        std::size_t k = 0;
        for (auto _ : state) {
            k ^= 1;
            code->setText(codes[k]);
            form->Button1Click();
        }
    });
    benchmark::RegisterBenchmark("Baseline/snprintf_17Le", [clickValues](benchmark::State& state) {
        char text[64];
        std::size_t k = 0;
        for (auto _ : state) {
            k ^= 1;
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.17Le", clickValues[k]));
            benchmark::ClobberMemory();
        }
    });
    benchmark::RegisterBenchmark("Baseline/Edit1_Edit4_setText",
                                 [code, value, codes, clickTexts](benchmark::State& state) {
                                     std::size_t k = 0;
                                     for (auto _ : state) {
                                         k ^= 1;
                                         code->setText(codes[k]);
                                         value->setText(clickTexts[k]);
                                     }
                                 });

    // A pick alternates between microfarads and nanofarads, so every call
    // really converts; the list's own change of entry is in the baseline too.
    benchmark::RegisterBenchmark("ComboBox4Change", [form, units, picks](benchmark::State& state) {
        static std::size_t k = 0;
        for (auto _ : state) {
            k ^= 1;
            units->setCurrentIndex(picks[k]);
            form->ComboBox4Change();
        }
    });
    benchmark::RegisterBenchmark("Baseline/snprintf_17Le_pick", [pickedValues](
                                                                    benchmark::State& state) {
        char text[64];
        std::size_t k = 0;
        for (auto _ : state) {
            k ^= 1;
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.17Le", pickedValues[k]));
            benchmark::ClobberMemory();
        }
    });
    benchmark::RegisterBenchmark("Baseline/ComboBox4_pick_Edit4_setText",
                                 [units, value, picks, pickTexts](benchmark::State& state) {
                                     std::size_t k = 0;
                                     for (auto _ : state) {
                                         k ^= 1;
                                         units->setCurrentIndex(picks[k]);
                                         value->setText(pickTexts[k]);
                                     }
                                 });

    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::move(owned));
    return windows;
}

CAPTOOLS_OFFSCREEN_BENCHMARK_MAIN()
