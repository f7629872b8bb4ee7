#!/usr/bin/env bash
# Checks the Windows packages as a user of a clean Windows machine would meet
# them, on this machine under wine.
#   check-windows-package.sh imports ZIP
#       every DLL that a shipped .exe or .dll imports is shipped too, or is
#       part of every Windows 10/11 (packaging/windows/system-dlls.txt);
#       wine's own DLLs would hide a missing one, so this reads the imports
#   check-windows-package.sh zip ZIP PROGRAM=CAPTION...
#       each program of the unpacked zip starts, in a new wine prefix with no
#       other DLLs on its path, and shows its window with its caption
#   check-windows-package.sh installer INSTALLER SHORTCUT=PROGRAM... -- PROGRAM=CAPTION...
#       a silent install (/S) puts the programs under Program Files, the
#       named Start-menu shortcuts, each starting its program in that folder,
#       and an installed-apps entry in place; each installed program starts
#       with its caption; a silent uninstall leaves no file, shortcut or entry
#       behind; and a second install goes into the first one's folder
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
source "$here/xvfb.sh"
mode=$1
package=$(realpath "$2")
shift 2

# Each check makes its own prefix and display, whatever the caller uses, and
# the programs find no DLL but their own and Windows'.
unset WINEPREFIX DISPLAY WINEPATH
work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    if [ -n "${WINEPREFIX:-}" ]; then "$wineserver" -k 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# unpack ZIP: unpacks into $work/zip and prints the one folder it holds.
unpack() {
    mkdir -p "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$1")
    find "$work/zip" -mindepth 1 -maxdepth 1 -type d
}

# start_program EXE CAPTION: starts a Windows program and checks that its
# window maps with exactly that caption, then ends it.
start_program() {
    local exe=$1 caption=$2 window shown
    "${wine[@]}" "$exe" >"$work/program.log" 2>&1 &
    app_pid=$!
    # The first start in a new prefix may take a while.
    window=$(wait_for_window "$app_pid" 60 --name '.') ||
        { cat "$work/program.log" >&2; fail "$exe showed no window"; }
    shown=$(xdotool getwindowname "$window")
    [ "$shown" = "$caption" ] || fail "$exe shows [$shown], expected [$caption]"
    echo "$(basename "$exe"): window with caption [$shown]"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    "$wineserver" -w
}

case $mode in
imports)
    tree=$(unpack "$package")
    declare -A known=()
    while read -r dll; do
        known[${dll,,}]=1
    done < <(find "$tree" -iname '*.dll' -printf '%f\n'
             grep -v -e '^#' -e '^$' "$here/../packaging/windows/system-dlls.txt")
    missing=0
    binaries=0
    while IFS= read -r -d '' binary; do
        binaries=$((binaries + 1))
        while read -r dll; do
            if [ -z "${known[${dll,,}]:-}" ]; then
                echo "${binary#"$tree"/} imports $dll, which is neither shipped nor part of Windows" >&2
                missing=1
            fi
        done < <(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print $3 }')
    done < <(find "$tree" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$missing" -eq 0 ] || fail "the zip lacks DLLs"
    echo "every import of the $binaries shipped binaries is shipped or part of Windows"
    ;;
zip)
    tree=$(unpack "$package")
    xvfb_start
    prepare_wine_prefix "$work/prefix"
    for pair in "$@"; do
        start_program "$tree/${pair%%=*}.exe" "${pair#*=}"
    done
    ;;
installer)
    shortcuts=()
    while [ "$1" != -- ]; do
        shortcuts+=("$1")
        shift
    done
    shift
    xvfb_start
    prepare_wine_prefix "$work/prefix"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\captools'
    # unix_path WINDOWS-PATH: where a path on drive C: is in the prefix.
    unix_path() {
        local path=${1#C:\\}
        echo "$WINEPREFIX/drive_c/${path//\\//}"
    }
    # check_installed FOLDER: the uninstaller in FOLDER (a Windows path), each
    # shortcut starting its program there in that working folder, and the
    # installed-apps entry.
    check_installed() {
        local dir=$1 pair name program link shown
        [ -f "$(unix_path "$dir")/Uninstall.exe" ] || fail "no Uninstall.exe in $dir"
        for pair in "${shortcuts[@]}"; do
            name=${pair%%=*}
            program=${pair#*=}
            link="$menu/$name.lnk"
            [ -f "$link" ] || fail "no Start-menu shortcut $name"
            shown=$(python3 "$here/read-shortcut.py" "$link" | paste -s -d '|')
            [ "$shown" = "$dir\\$program.exe|$dir" ] ||
                fail "the shortcut $name starts [target|working folder] [$shown], expected [$dir\\$program.exe|$dir]"
        done
        "${wine[@]}" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no installed-apps entry $key"
    }
    # uninstall FOLDER: a silent uninstall leaves nothing of the install.
    uninstall() {
        local dir=$1 pair
        "${wine[@]}" "$dir\\Uninstall.exe" /S
        # The uninstaller runs on from a copy of itself and returns at once.
        "$wineserver" -w
        if [ -e "$(unix_path "$dir")" ]; then
            find "$(unix_path "$dir")" >&2
            fail "the uninstaller left $dir behind"
        fi
        for pair in "${shortcuts[@]}"; do
            [ ! -e "$menu/${pair%%=*}.lnk" ] || fail "the uninstaller left the shortcut ${pair%%=*}"
        done
        ! "${wine[@]}" reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
    }

    default='C:\Program Files\captools'
    "${wine[@]}" "$package" /S
    "$wineserver" -w
    check_installed "$default"
    echo "installed $(find "$(unix_path "$default")" -type f | wc -l) files, shortcuts ${shortcuts[*]} (each starting its program in $default) and $key"
    for pair in "$@"; do
        start_program "$(unix_path "$default")/${pair%%=*}.exe" "${pair#*=}"
    done
    uninstall "$default"
    echo "uninstalled: no file, shortcut or entry left"

    # The first install elsewhere, so that the second one's folder tells.
    moved='C:\Tools\captools'
    "${wine[@]}" "$package" /S "/D=$moved"
    "$wineserver" -w
    "${wine[@]}" "$package" /S
    "$wineserver" -w
    [ ! -e "$(unix_path "$default")" ] || fail "a second install went into $default, not into the first one's $moved"
    check_installed "$moved"
    uninstall "$moved"
    echo "a second install went into the first one's folder $moved and uninstalled from there"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
