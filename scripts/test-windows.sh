#!/usr/bin/env bash
# The Windows stage of the test run: builds and packs the Windows programs
# (scripts/build-windows.sh), then runs the same tests as on Linux, plus the
# package checks, under wine on one virtual X server with one wine server.
# It packs into the build folder's dist/, leaving the release folder alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}
CAPTOOLS_WINDOWS_DIST_DIR=$build/dist bash scripts/build-windows.sh
build=$(cd "$build" && pwd)

source scripts/wine-env.sh
source scripts/xvfb.sh
prepare_wine_prefix "$build/wine-prefix"
export CAPTOOLS_WINEPREFIX=$WINEPREFIX
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT
xvfb_start
# One server for the whole run, so each test program starts quickly, and
# wine's own background programs started now, away from the tests' output,
# which CTest reads until every process holding it has ended.
"$wineserver" -p
"${wine[@]}" wineboot >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
