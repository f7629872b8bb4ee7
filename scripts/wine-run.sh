#!/usr/bin/env bash
# Runs one Windows program under wine; CTest's emulator for the cross build.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The prefix is CAPTOOLS_WINEPREFIX, or wine-prefix beside the program; the
# display is DISPLAY, or a virtual X server of this run's own. The Windows
# stage of the test run starts one server and one wineserver for all tests.
set -euo pipefail
here=$(dirname "$0")
source "$here/wine-env.sh"
program=$1
shift

prepare_wine_prefix "${CAPTOOLS_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
if [ -z "${DISPLAY:-}" ]; then
    source "$here/xvfb.sh"
    trap xvfb_stop EXIT
    xvfb_start
fi
"${wine[@]}" "$program" "$@"
