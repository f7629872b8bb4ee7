#!/usr/bin/env bash
# Starts a real program on a headless Wayland compositor of its own (its
# socket in a runtime folder of this run's own, on a session bus of its
# own), waits for the compositor to map the program's window with the
# expected caption and application id, then reads and drives the window
# through the program's accessibility (accessible-steps.py), since the
# headless compositor has no input devices. A last step "ends" waits for the
# steps before it to have ended the program, with status 0; without it the
# program is ended at last.
#   smoke-wayland.sh [--sway] "EXPECTED CAPTION" APP_ID PROGRAM [STEP...] [ends]
# The compositor is weston, which draws no title bars: the window must bring
# its own frame, not Qt's (whose transparent margins would show in the
# scene). With --sway it is sway, which draws them (xdg-decoration): the
# window must leave its title bar to sway. Sway refuses to run as root, so
# root runs it as nobody, in the run's folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The runtime folder comes first, and the session bus inherits it: the
# accessibility bus keeps its socket there, which would otherwise be one
# path in the home folder for every run at once.
if [ -z "${CAPTOOLS_WAYLAND_RUNTIME:-}" ]; then
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    status=0
    XDG_RUNTIME_DIR=$runtime CAPTOOLS_WAYLAND_RUNTIME=$runtime \
        dbus-run-session -- bash "$0" "$@" || status=$?
    exit "$status"
fi
runtime=$CAPTOOLS_WAYLAND_RUNTIME
compositor=weston
if [ "${1:-}" = --sway ]; then
    compositor=sway
    shift
fi
expected=$1 app_id=$2 program=$3
shift 3
steps=("$@") ends=
if [ ${#steps[@]} -gt 0 ] && [ "${steps[-1]}" = ends ]; then
    ends=1
    unset 'steps[-1]'
fi

compositor_pid= app_pid=
cleanup() {
    [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
    [ -z "$compositor_pid" ] || { kill "$compositor_pid" 2>/dev/null || true; wait "$compositor_pid" 2>/dev/null || true; }
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$runtime/program.log" ] || sed 's/^/  program: /' "$runtime/program.log" >&2
    exit 1
}
# Only this run's compositor and accessibility bus.
unset DISPLAY WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS SWAYSOCK

if [ "$compositor" = weston ]; then
    socket=captools-wayland
    # --debug lets weston-debug read the scene graph; no weston.ini of the
    # user's, and no screen lock.
    weston --backend=headless-backend.so --socket="$socket" --debug --no-config --idle-time=0 \
        >"$runtime/compositor.log" 2>&1 &
else
    socket=
    printf 'xwayland disable\n' >"$runtime/sway.config"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$runtime"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    "${as_user[@]}" env HOME="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway --config "$runtime/sway.config" >"$runtime/compositor.log" 2>&1 &
fi
compositor_pid=$!
for ((tries = 0; tries < 600; tries++)); do
    # Sway names its own socket, wayland-N, in the run's folder.
    [ -n "$socket" ] || socket=$(cd "$runtime" && find . -maxdepth 1 -type s -name 'wayland-*' \
        -printf '%f\n' | head -n 1)
    [ -n "$socket" ] && [ -S "$runtime/$socket" ] && break
    kill -0 "$compositor_pid" 2>/dev/null ||
        { cat "$runtime/compositor.log" >&2; fail "$compositor ended at start"; }
    sleep 0.1
done
[ -n "$socket" ] && [ -S "$runtime/$socket" ] || fail "$compositor made no socket within 60 s"
export WAYLAND_DISPLAY=$socket

"$here/accessible-steps.py" --bus || fail "no accessibility bus"
# The C locale, so that the steps' numbers have a point for decimals.
LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" >"$runtime/program.log" 2>&1 &
app_pid=$!

# The compositor's own view of its windows: a top-level one of this process
# with this title and id is in it, so it has mapped. Its frame is printed.
mapped() {
    if [ "$compositor" = weston ]; then
        weston-debug scene-graph >"$runtime/scene.txt" 2>/dev/null || return 1
        grep -F "PID $app_pid," "$runtime/scene.txt" |
            grep -q -F "top-level window '$expected' of $app_id" || return 1
        # The view's lines follow its heading up to the next view or layer.
        awk -v pid="PID $app_pid," 'index($0, pid) { on = 1; next }
            on && /^\t*(View|Layer) / { exit } on' "$runtime/scene.txt"
    else
        swaymsg --socket "$(printf '%s\n' "$runtime"/sway-ipc.*.sock | head -n 1)" -t get_tree \
            >"$runtime/tree.json" 2>/dev/null || return 1
        /usr/bin/python3 - "$runtime/tree.json" "$app_pid" "$expected" "$app_id" <<'PY'
import json, sys
tree, pid, name, app_id = json.load(open(sys.argv[1])), int(sys.argv[2]), sys.argv[3], sys.argv[4]
def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
for view in views(tree):
    if view.get("pid") == pid and view.get("name") == name and view.get("app_id") == app_id:
        print(f"border: {view['border']}, title bar height: {view['deco_rect']['height']}")
        sys.exit(0)
sys.exit(1)
PY
    fi
}
for ((tries = 0; tries < 600; tries++)); do
    frame=$(mapped) && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window mapped"
    sleep 0.1
done
((tries < 600)) || fail "no window [$expected] of $app_id mapped within 60 s"
echo "mapped: top-level window '$expected' of $app_id"
# The title bar is settled after the window maps (with sway the program asks
# for one after its first frame), so the frame is read until it is right.
framed() {
    if [ "$compositor" = weston ]; then
        grep -q -F '[fully opaque]' <<<"$frame"
    else
        grep -q '^border: normal, title bar height: [1-9]' <<<"$frame"
    fi
}
for ((tries = 0; tries < 600; tries++)); do
    framed && break
    sleep 0.1
    frame=$(mapped) || frame="(the window is gone)"
done
if ! framed; then
    if [ "$compositor" = weston ]; then
        fail "the window has a frame with transparent margins, which is Qt's title bar:
$frame"
    fi
    fail "sway draws no title bar for the window: $frame"
fi

"$here/accessible-steps.py" "$app_pid" "${steps[@]}" || fail "the window did not show what it should"
if [ -n "$ends" ]; then
    for ((tries = 0; tries < 600; tries++)); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end within 60 s"
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    echo "ended"
else
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
fi
