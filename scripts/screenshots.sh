#!/usr/bin/env bash
# Takes a picture of each program's real window for the README: starts the
# built program on its own virtual X server (xcb platform), waits until its
# window is mapped and has stopped changing, grabs it and writes docs/NAME.png.
# Builds nothing itself.
#   screenshots.sh [BUILD_DIR [SCALE]]
# BUILD_DIR defaults to the run preset's (scripts/run.sh's). Without SCALE it takes both sets the README
# shows: docs/NAME.png at scale 1 and docs/NAME@2x.png with QT_SCALE_FACTOR=2.
# With SCALE (such as 1.5 or 3) it takes only docs/NAME@SCALEx.png, or
# docs/NAME.png for 1.
#   screenshots.sh --windows [BUILD_DIR [DPI]]
# takes the Windows programs of a cross build (default the windows preset's) under
# wine instead: without DPI both sets the README shows, docs/NAME-windows.png
# at 96 dpi and docs/NAME-windows@2x.png at 192 dpi (200 %); with DPI (such
# as 120 or 144) only docs/NAME-windows@SCALEx.png, SCALE being DPI / 96.
# There is no window manager on the virtual screen, so the pictures show the
# client area without a title bar.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/presets.sh
windows=
build=$(preset_dir run)
if [ "${1:-}" = --windows ]; then
    windows=yes
    build=$(preset_dir windows)
    shift
fi
build=${1:-$build}
scales=(1 2)
dpis=(96 192)
if [ $# -ge 2 ] && [ -n "$windows" ]; then
    [[ $2 =~ ^[0-9]+$ ]] && [ "$2" -ge 96 ] || { echo "DPI must be a whole number of at least 96, not [$2]" >&2; exit 2; }
    dpis=("$2")
elif [ $# -ge 2 ]; then
    scales=("$2")
fi
for scale in "${scales[@]}"; do
    if ! [[ $scale =~ ^[0-9]+(\.[0-9]+)?$ ]] || ! awk "BEGIN { exit !($scale >= 1) }"; then
        echo "scale must be a number of at least 1, such as 2 or 1.5, not [$scale]" >&2
        exit 2
    fi
done
mkdir -p docs

source scripts/xvfb.sh
app_pid=
work=$(mktemp -d)
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

# stop: ends the program (and wine) and its X server
stop() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=
    # Wine's own processes end after the program; they leave the X server
    # before it goes, rather than being cut off from it.
    if [ -n "$windows" ]; then "$wineserver" -w; fi
    xvfb_stop
}

# shoot NAME SCALE: runs BUILD_DIR/NAME/NAME and writes docs/NAME[@SCALEx].png
shoot() {
    local name=$1 scale=$2
    local program=$build/$name/$name
    local suffix=
    awk "BEGIN { exit !($scale != 1) }" && suffix="@${scale}x"
    local output=docs/$name$suffix.png
    [ -x "$program" ] || { echo "$program is not built" >&2; return 1; }

    # The screen is large enough for the biggest scale in use.
    xvfb_start 2560x1600
    # A fixed locale, so the pictures show the same decimal separator on
    # every machine; the pointer parked in a corner, away from the window,
    # so no control shows its hover look.
    xdotool mousemove 2559 1599
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale LC_ALL=C.UTF-8 LANG=C.UTF-8 "$program" &
    app_pid=$!
    local window
    window=$(wait_for_window "$app_pid" "$xvfb_wait_seconds") || { echo "$name: no window" >&2; return 1; }
    grab "$name" "$window" "$output"
    stop
}

# grab NAME WINDOW OUTPUT: grabs the window until two pictures in a row
# agree, so the first paint is complete (well within the first banner
# interval of 4 s), and writes it to OUTPUT.
grab() {
    local name=$1 window=$2 output=$3 previous='' current attempt
    for attempt in $(seq 30); do
        sleep 0.2
        current=$work/$name-$attempt.png
        import -window "$window" -strip -define png:exclude-chunks=date,time "png:$current"
        if [ -n "$previous" ] && cmp -s "$previous" "$current"; then
            cp "$current" "$output"
            echo "$output: $(identify -format '%wx%h' "$output")"
            return 0
        fi
        previous=$current
    done
    echo "$name: the window kept changing; keeping the last picture" >&2
    cp "$current" "$output"
}

# shoot_windows NAME DPI: runs BUILD_DIR/NAME.exe under wine at DPI and
# writes docs/NAME-windows[@SCALEx].png
shoot_windows() {
    local name=$1 dpi=$2
    local program=$build/$name.exe
    local suffix=
    [ "$dpi" = 96 ] || suffix="@$(awk -v d="$dpi" 'BEGIN { print d / 96 }')x"
    [ -f "$program" ] || { echo "$program is not built" >&2; return 1; }
    xvfb_start 2560x1600
    xdotool mousemove 2559 1599
    "${wine[@]}" "$program" &
    app_pid=$!
    local window
    window=$(wait_for_window "$app_pid" "$xvfb_wait_seconds" --name .) || { echo "$name: no window" >&2; return 1; }
    grab "$name" "$window" "docs/$name-windows$suffix.png"
    stop
}

if [ -n "$windows" ]; then
    source scripts/wine-env.sh
    prepare_wine_prefix "$work/prefix"
    # Wine's own fonts (fonts-wine), among them Marlett, whose symbols are
    # the title bar's buttons; Debian's wine does not look in its data folder
    # for them by itself, and draws the buttons as "0 1 r".
    "${wine[@]}" reg add 'HKCU\Software\Wine\Fonts' /v Path /d 'Z:\usr\share\wine\fonts' /f \
        >/dev/null 2>&1
    for dpi in "${dpis[@]}"; do
        # Wine's display scale, as Windows' "Make everything bigger" sets it.
        "${wine[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
            >/dev/null 2>&1
        "$wineserver" -w
        shoot_windows codecalc "$dpi"
        shoot_windows unitcalc "$dpi"
    done
    exit 0
fi
for scale in "${scales[@]}"; do
    shoot codecalc "$scale"
    shoot unitcalc "$scale"
done
