#!/usr/bin/env bash
# Starts a real program on its own virtual X server (xcb platform), waits for
# its window to map, compares the window's caption with the expected one, then
# closes it the way a window manager would (WM_DELETE_WINDOW) and expects the
# program to end by itself.
#   smoke-window.sh PROGRAM "EXPECTED CAPTION"
set -euo pipefail
program=$1
expected=$2

xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# -displayfd picks a free display number, so parallel tests never collide.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display <&3
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

QT_QPA_PLATFORM=xcb "$program" &
app_pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "program ended before its window mapped"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no window mapped within 10 s"; exit 1; }

caption=$(xdotool getwindowname "$window")
if [ "$caption" != "$expected" ]; then
    printf 'caption is [%s], expected [%s]\n' "$caption" "$expected"
    exit 1
fi
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || { echo "window not viewable"; exit 1; }
echo "window $window mapped with caption [$caption]"

python3 "$(dirname "$0")/close-window.py" "$window"
for _ in $(seq 50); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        status=$?
        app_pid=
        echo "program closed with status $status"
        exit "$status"
    fi
    sleep 0.1
done
echo "program still running 5 s after its window was closed"
exit 1
