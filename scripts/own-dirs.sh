# Sourced by every script that writes into, empties or replaces a folder
# that a setting may point anywhere. One rule decides whether such a folder
# is this project's own: it is missing, empty, or carries the marker that a
# script of this project wrote into it first, before anything else. What the
# folder holds, or how its files are named, never makes it ours. Any other
# folder is refused, as it is, before anything is built, naming it and the
# setting that chose it. A link is never taken for a folder nor followed.
#
# A release folder's marker is its list of files (.captools-release), and it
# is ours only while it holds nothing but those files: a user's file put
# beside a release keeps the whole folder from being replaced.

own_marker=.captools-folder
release_marker=.captools-release

# refuse_dir DIR SETTING WHY: says on standard error that DIR is left alone,
# why, and which setting chose it; fails.
refuse_dir() {
    printf '%s: refusing %s (chosen by %s): %s; it is left as it is: move it away, or set %s to another folder\n' \
        "${0##*/}" "$1" "$2" "$3" "$2" >&2
    return 1
}

# own_source_tree DIR: true when DIR is the current folder, the checkout
# that the calling script runs in.
own_source_tree() {
    [ "$(realpath -m -- "$1")" = "$(pwd -P)" ]
}

# own_dir_problem DIR [LIST]: prints why DIR may not be written, emptied or
# replaced, or nothing when it may. With LIST (a release folder's list file)
# DIR is marked by that list and must hold nothing it does not name.
own_dir_problem() {
    local dir=$1 list=${2:-} up cache_home type path stray
    if [ -L "$dir" ]; then
        echo "it is a symbolic link, which these scripts never follow"
        return
    fi
    if [ ! -e "$dir" ]; then
        # It will be made, so the nearest folder that exists must take it.
        up=$(dirname -- "$dir")
        while [ ! -e "$up" ] && [ ! -L "$up" ]; do up=$(dirname -- "$up"); done
        if [ ! -d "$up" ]; then
            echo "$up is not a folder"
        elif [ ! -w "$up" ] || [ ! -x "$up" ]; then
            echo "it cannot be made: $up is read-only"
        fi
        return
    fi
    if [ ! -d "$dir" ]; then
        echo "it is not a folder"
        return
    fi
    if [ ! -r "$dir" ] || [ ! -x "$dir" ]; then
        echo "it cannot be read"
        return
    fi
    if [ -n "$list" ] && [ -f "$dir/$list" ] && [ ! -L "$dir/$list" ]; then
        # Each entry is the list itself, a file it names or a folder on the
        # way to one; a link anywhere is foreign, whatever it points at.
        stray=$(find "$dir" -mindepth 1 -printf '%y %P\n' 2>/dev/null | while read -r type path; do
            case $type in
            f) [ "$path" = "$list" ] || grep -qxF -- "$path" "$dir/$list" ||
                { echo "$path, which its list ($list) does not name"; break; } ;;
            d) awk -v p="$path/" 'index($0, p) == 1 { found = 1; exit } END { exit !found }' "$dir/$list" ||
                { echo "$path/, which its list ($list) does not name"; break; } ;;
            l) echo "$path, a symbolic link, which these scripts never follow" && break ;;
            *) echo "$path, which is neither a file nor a folder" && break ;;
            esac
        done)
        if [ -n "$stray" ]; then
            echo "it holds $stray"
            return
        fi
    elif [ -z "$list" ] && [ -f "$dir/$own_marker" ] && [ ! -L "$dir/$own_marker" ]; then
        :
    elif [ -n "$(ls -A -- "$dir")" ]; then
        cache_home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
        if [ -n "$cache_home" ] && own_source_tree "$cache_home"; then
            echo "it is a build folder of this checkout from before these scripts marked their folders" \
                "(no $own_marker in it)"
        elif [ -n "$cache_home" ]; then
            echo "it is the build folder of another source tree ($cache_home), not one these scripts made"
        elif [ -n "$list" ]; then
            echo "it holds files, and no list of them ($list) saying that these scripts wrote them"
        else
            echo "it holds files, and no $own_marker saying that these scripts made it"
        fi
        return
    fi
    # (A folder that vanishes meanwhile, as in a wine prefix in use, is no
    # finding.)
    path=$(find "$dir" -type d ! -writable -print -quit 2>/dev/null)
    if [ -n "$path" ]; then
        echo "$path is read-only"
    elif [ -n "$list" ] && up=$(dirname -- "$dir") && { [ ! -w "$up" ] || [ ! -x "$up" ]; }; then
        echo "it cannot be replaced: $up is read-only"
    fi
}

# own_dir_check DIR SETTING: fails, saying why, unless DIR is a folder of
# this project's own that it may write; makes nothing.
own_dir_check() {
    local why
    why=$(own_dir_problem "$1")
    [ -z "$why" ] || refuse_dir "$1" "$2" "$why"
}

# own_dir DIR SETTING: as own_dir_check, then makes DIR if it is missing and
# marks it, first, if it is not marked yet.
own_dir() {
    own_dir_check "$@" || return
    mkdir -p -- "$1" || return
    if [ ! -f "$1/$own_marker" ]; then
        echo "Made by captools' scripts, which may empty or replace this folder." >"$1/$own_marker" || return
    fi
}

# own_dir_empty DIR SETTING: as own_dir, then removes everything in DIR but
# its marker (links are removed, never followed).
own_dir_empty() {
    own_dir "$@" || return
    find "$1" -mindepth 1 -maxdepth 1 ! -name "$own_marker" -exec rm -rf -- {} +
}

# own_build_dir DIR SETTING: as own_dir, for a CMake build folder of this
# checkout: one whose cache belongs to another source tree is refused.
own_build_dir() {
    local cache_home
    own_dir_check "$@" || return
    cache_home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$cache_home" ] && ! own_source_tree "$cache_home"; then
        refuse_dir "$1" "$2" "its CMake cache belongs to another source tree ($cache_home)"
        return
    fi
    own_dir "$@"
}

# own_user_state DIR SETTING: as own_dir, then points HOME, the XDG folders
# and the D-Bus session bus of this shell and its children into DIR, so what
# the programs under test keep per user (wine's and fontconfig's caches, a
# bus that wine's services would otherwise autolaunch into ~/.dbus) stays out
# of the home of whoever runs them. The bus is a private dbus-daemon of its
# own when there is one (own_user_state_stop ends it); otherwise its address
# leads nowhere and nothing is autolaunched. The Windows Qt cache and git's
# own settings stay where they were.
own_user_state_bus=
own_user_state() {
    own_dir "$1" "$2" || return
    local dir
    dir=$(cd "$1" && pwd)
    export CAPTOOLS_CACHE=${CAPTOOLS_CACHE:-$HOME/.cache/captools}
    if [ -z "${GIT_CONFIG_GLOBAL:-}" ] && [ -f "$HOME/.gitconfig" ]; then
        export GIT_CONFIG_GLOBAL=$HOME/.gitconfig
    fi
    export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
        XDG_DATA_HOME=$dir/data XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/runtime
    mkdir -p -- "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
    mkdir -p -m 700 -- "$XDG_RUNTIME_DIR"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
    if [ -z "$own_user_state_bus" ] && command -v dbus-daemon >/dev/null; then
        rm -f -- "$XDG_RUNTIME_DIR/bus"
        own_user_state_bus=$(dbus-daemon --session --fork --print-pid --address="$DBUS_SESSION_BUS_ADDRESS")
    fi
}
own_user_state_stop() {
    if [ -n "$own_user_state_bus" ]; then kill "$own_user_state_bus" 2>/dev/null || true; fi
    own_user_state_bus=
}
