# Sourced by the scripts that show real windows: a private virtual X server,
# and waiting for a program's window to map on it.

xvfb_pid=

# xvfb_start [WIDTHxHEIGHT]: starts a virtual X server on a free display
# (-displayfd picks one, so parallel runs never collide), exports DISPLAY and
# keeps the server's process id in xvfb_pid.
xvfb_start() {
    local fd display
    exec {fd}< <(Xvfb -displayfd 1 -screen 0 "${1:-1024x768}x24" -nolisten tcp 2>/dev/null & echo "pid $!")
    read -r _ xvfb_pid <&"$fd"
    read -r display <&"$fd"
    exec {fd}<&-
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
}

xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
}

# wait_for_window PID SECONDS [XDOTOOL-SEARCH-OPTIONS...]: prints the first
# visible window that `xdotool search` finds (by default the windows of
# PID) within SECONDS; fails, saying why, when PID ends first or none maps.
wait_for_window() {
    local pid=$1 seconds=$2 window attempt
    shift 2
    local search=("$@")
    [ ${#search[@]} -gt 0 ] || search=(--pid "$pid")
    for ((attempt = 0; attempt < seconds * 10; attempt++)); do
        window=$(xdotool search --onlyvisible "${search[@]}" 2>/dev/null | head -n 1) || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window mapped" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "no window mapped within $seconds s" >&2
    return 1
}
