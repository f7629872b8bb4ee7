# Sourced by the scripts that run the Windows programs under wine: where
# Debian's wine is, its quiet settings, a pinned locale and a prefix fit for
# running windows on a virtual X server.

# Debian keeps the 64-bit loader and server outside PATH.
wine=(/usr/lib/wine/wine64)
wineserver=/usr/lib/wine/wineserver64
# That loader comes without wine's preloader and is linked at a fixed
# address, so now and then the kernel's randomized heap start lands where
# every Windows process keeps its shared user data, and the program ends
# before it starts ("failed to map the shared user data"). Without address
# randomization the heap starts right after the loader. Where a sandbox
# forbids that, wine runs as it is.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    wine=(setarch "$(uname -m)" -R "${wine[@]}")
fi
# No Mono or Gecko installers (they cannot download here, and would wait), no
# menu entries and icons in this machine's home for the Start-menu shortcuts
# that the installer makes (winemenubuilder), and none of wine's own
# diagnostics in the logs.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEDEBUG=-all
# Wine takes the Windows locale, and so the decimal separator, from these:
# C unless a test asks for another (run-in-locale.sh).
export LC_ALL=${CAPTOOLS_LOCALE:-C.UTF-8} LANG=${CAPTOOLS_LOCALE:-C.UTF-8}
unset LANGUAGE

source "$(dirname "${BASH_SOURCE[0]}")/own-dirs.sh"

# prepare_wine_prefix DIR [SETTING]: exports WINEPREFIX=DIR, first making
# DIR a new 64-bit prefix unless it is one already (safe when several runs
# start at once). DIR must be missing, empty or a folder these scripts made
# (see own-dirs.sh; SETTING, by default CAPTOOLS_WINEPREFIX, is named when it
# is not): any other, such as someone's own prefix, is refused before
# anything is written. A prefix is marked as its own before wine writes to
# it and captools-ready once made, so a run that stopped half-way leaves one
# that the next run makes anew.
prepare_wine_prefix() {
    local setting=${2:-CAPTOOLS_WINEPREFIX}
    if ! command -v "${wine[-1]}" >/dev/null; then
        echo "${0##*/}: wine is not installed (${wine[-1]}, Debian package wine64;" \
            "bash scripts/setup.sh windows installs it)" >&2
        return 1
    fi
    own_dir "$1" "$setting" || return
    export WINEPREFIX=$1
    (
        # The marker stays while the prefix is made anew, so it holds the lock.
        flock 9
        [ -f "$WINEPREFIX/captools-ready" ] && exit 0
        own_dir_empty "$WINEPREFIX" "$setting"
        "${wine[@]}" wineboot -i >/dev/null 2>&1
        # Wine hands no QT_ variable of the Linux environment to Windows
        # programs, so Qt's settings go into the prefix's user environment:
        # log to standard error like on Linux (not to the debugger), and the
        # window tests' platform.
        "${wine[@]}" reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
        "${wine[@]}" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d windows /f >/dev/null 2>&1
        # No window manager runs on the virtual screen; unmanaged windows map
        # and unmap at once instead of waiting for one.
        "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        "$wineserver" -w
        touch "$WINEPREFIX/captools-ready"
    ) 9<"$1/$own_marker"
}
