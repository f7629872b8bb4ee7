// The converter's rows as the baselines compute them: what each row
// multiplies its input by, taken from the converter's own row table.
#pragma once

#include "conversion.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace bench {

inline std::array<double, unitcalc::kRows.size()> RowMultipliers() {
    std::array<double, unitcalc::kRows.size()> multipliers{};
    for (const unitcalc::Row& row : unitcalc::kRows) {
        const double factor = std::pow(10.0, static_cast<double>(row.exponent));
        multipliers[static_cast<std::size_t>(row.index)] =
            row.direction == unitcalc::Direction::Divide ? 1.0 / factor : factor;
    }
    return multipliers;
}

} // namespace bench
