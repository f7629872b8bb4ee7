// Compiled twice when the build is configured (tests/CMakeLists.txt): as it
// is, it must compile; with ROW_WITHOUT_TOP, a row placed without its top,
// it must not.
#include "unitcalc_controls.h"

#ifdef ROW_WITHOUT_TOP
constexpr unitcalc::RowPlace kPlace = {5};
#else
constexpr unitcalc::RowPlace kPlace = {5, 1440};
#endif

static_assert(kPlace.row == 5);
