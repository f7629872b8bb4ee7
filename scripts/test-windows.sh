#!/usr/bin/env bash
# The Windows stage of the test run: builds the Windows programs as
# scripts/build-windows.sh does, dated alike (so the reproducibility check
# after it reuses this build), then runs the same tests as on Linux, plus
# the package checks on packages that their first test packs afresh, under
# wine on one virtual X server with one wine server. It writes no release
# folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh
source scripts/presets.sh
build=$(preset_dir windows)
own_preset_dir windows # missing, empty or ours; see own-dirs.sh
bash scripts/setup.sh windows
windows_qt_configure
release_build "$build"
build=$(cd "$build" && pwd -P)

source scripts/wine-env.sh
source scripts/xvfb.sh
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then "$wineserver" -k 2>/dev/null || true; fi
    xvfb_stop
    own_user_state_stop
}
trap cleanup EXIT
# What wine and the programs keep per user, D-Bus included, stays in the
# build folder.
own_user_state "$build/user-state" CAPTOOLS_BUILD_DIR
prepare_wine_prefix "$build/wine-prefix" CAPTOOLS_BUILD_DIR
export CAPTOOLS_WINEPREFIX=$WINEPREFIX
xvfb_start
# One server for the whole run, so each test program starts quickly, and
# wine's own background programs started now, away from the tests' output,
# which CTest reads until every process holding it has ended.
"$wineserver" -p
"${wine[@]}" wineboot >/dev/null 2>&1
preset_test windows
