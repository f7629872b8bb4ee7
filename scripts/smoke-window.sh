#!/usr/bin/env bash
# Starts a real program on its own virtual X server (xcb platform), waits for
# its window to map, compares the window's caption with the expected one, then
# closes it the way a window manager would (WM_DELETE_WINDOW) and expects the
# program to end by itself.
#   smoke-window.sh "EXPECTED CAPTION" PROGRAM
#   smoke-window.sh "EXPECTED CAPTION" EMULATOR [OPTION...] PROGRAM
# An emulator (such as qemu for a program of another processor) runs the
# program in its own process, so the window still belongs to the process
# started here.
set -euo pipefail
expected=$1
shift
source "$(dirname "$0")/xvfb.sh"

app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT

xvfb_start
QT_QPA_PLATFORM=xcb "$@" &
app_pid=$!
window=$(wait_for_window "$app_pid" "$xvfb_wait_seconds")

caption=$(xdotool getwindowname "$window")
if [ "$caption" != "$expected" ]; then
    printf 'caption is [%s], expected [%s]\n' "$caption" "$expected"
    exit 1
fi
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || { echo "window not viewable"; exit 1; }
echo "window $window mapped with caption [$caption]"

python3 "$(dirname "$0")/close-window.py" "$window"
for ((tries = 0; tries < xvfb_wait_seconds * 10; tries++)); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        echo "program closed with status $status"
        exit "$status"
    fi
    sleep 0.1
done
echo "program still running $xvfb_wait_seconds s after its window was closed"
exit 1
