# Sourced by the scripts that show real windows: a private virtual X server,
# and waiting for a program's window to map on it.

xvfb_pid=
# How long a window may take to map, and a closed program to end: a bound
# that only a hung program reaches, since a start under an emulator on a
# loaded 2-core machine takes seconds, and wine's first start in a new prefix
# longer.
xvfb_wait_seconds=120

# xvfb_start [WIDTHxHEIGHT]: starts a virtual X server on a free display
# (-displayfd picks one, so parallel runs never collide), exports DISPLAY and
# keeps the server's process id in xvfb_pid. The server never resets: by
# default an X server resets when its last client leaves, and a program
# connecting during that reset is dropped before its setup ("could not
# connect to display"). A waiter polling with xdotool is such a last client
# every tenth of a second, and a program slowed down by an emulator often
# connects just then.
xvfb_start() {
    local pipe display= said
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed (Debian package xvfb; bash scripts/setup.sh installs it)" >&2
        return 1
    fi
    # The server is this shell's own child, so its id is known at once; it
    # writes its display through a pipe of its own once it is ready.
    pipe=$(mktemp -d)
    mkfifo "$pipe/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$pipe/display" 2>"$pipe/log" &
    xvfb_pid=$!
    read -r -t 60 display <"$pipe/display" || true
    if ! [[ $display =~ ^[0-9]+$ ]]; then
        xvfb_stop
        said=$(tail -n 5 "$pipe/log")
        rm -r "$pipe"
        echo "Xvfb did not start: it gave no display${said:+; it said:}" >&2
        [ -z "$said" ] || sed 's/^/  /' <<<"$said" >&2
        return 1
    fi
    rm -r "$pipe"
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
}

# xvfb_running PID: true while PID is an X server that has not ended (one
# that ended but is not yet reaped by its parent counts as ended).
xvfb_running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [[ $stat == "$1 (Xvfb) "* && $stat != "$1 (Xvfb) Z"* ]]
}

# xvfb_stop: ends the server and returns once it has ended, whether or not
# it is this shell's child.
xvfb_stop() {
    local tries
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        for ((tries = 0; tries < 200; tries++)); do
            xvfb_running "$xvfb_pid" || break
            sleep 0.05
        done
        # One that ignored the request for 10 s is ended outright.
        if xvfb_running "$xvfb_pid"; then
            kill -KILL "$xvfb_pid" 2>/dev/null || true
            while xvfb_running "$xvfb_pid"; do sleep 0.05; done
        fi
        # Reaps it when it is this shell's child.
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
