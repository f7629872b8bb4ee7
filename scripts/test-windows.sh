#!/usr/bin/env bash
# The Windows stage of the test run: builds and packs the Windows programs
# (scripts/build-windows.sh), then runs the same tests as on Linux, plus the
# package checks, under wine on one virtual X server with one wine server.
# It packs into the build folder's dist/, leaving the release folder alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}
CAPTOOLS_WINDOWS_DIST_DIR=$build/dist bash scripts/build-windows.sh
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
own_user_state "$build/user-state" CAPTOOLS_WINDOWS_BUILD_DIR
prepare_wine_prefix "$build/wine-prefix" CAPTOOLS_WINDOWS_BUILD_DIR
export CAPTOOLS_WINEPREFIX=$WINEPREFIX
xvfb_start
# One server for the whole run, so each test program starts quickly, and
# wine's own background programs started now, away from the tests' output,
# which CTest reads until every process holding it has ended.
"$wineserver" -p
"${wine[@]}" wineboot >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
