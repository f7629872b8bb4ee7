#!/usr/bin/env bash
# xvfb_start keeps the X server's own process id with a display that
# answers, and xvfb_stop returns only once that server has ended, also when
# it is called from a shell other than the server's parent; and the server
# keeps its state when its last client leaves (a reset would drop a program
# that connects meanwhile).
set -euo pipefail
source "$(dirname "$0")/../xvfb.sh"
trap xvfb_stop EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for round in parent subshell; do
    xvfb_start
    pid=$xvfb_pid
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] || fail "$round: process $pid is not Xvfb"
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "$round: display $DISPLAY does not answer"
    if [ "$round" = parent ]; then
        xvfb_stop
        ! kill -0 "$pid" 2>/dev/null || fail "parent: Xvfb $pid still exists after xvfb_stop"
    else
        (xvfb_stop)
        # Its parent may not have reaped it yet (state Z), but it has ended.
        state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) || true
        [ -z "$state" ] || [ "$state" = Z ] || fail "subshell: Xvfb $pid is in state $state after xvfb_stop"
        xvfb_stop
    fi
done

# A reset clears the root window's properties: one set by a client that then
# leaves must still be there for the next.
xvfb_start
xprop -root -f _CAPTOOLS_KEPT 8s -set _CAPTOOLS_KEPT kept || fail "xprop could not set a root property"
for _ in 1 2 3; do
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "display $DISPLAY did not answer after a client left"
done
xprop -root _CAPTOOLS_KEPT | grep -q '"kept"' || fail "the server reset when its last client left"
xvfb_stop

[ "$failures" -eq 0 ] || exit 1
echo "each server was Xvfb itself, answered on its display, kept its state" \
    "when its last client left, and had ended when xvfb_stop returned"
