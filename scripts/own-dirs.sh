# Sourced by every script that writes into, empties or replaces a folder
# that a setting may point anywhere. One rule decides whether such a folder
# is this project's own: it is missing, empty, or carries the marker that a
# script of this project wrote into it first, before anything else. What the
# folder holds, or how its files are named, never makes it ours; the one
# exception is a CMake build folder whose cache names this very checkout,
# which is ours to build in (and is marked then). Any other folder is
# refused, as it is, before anything is built, naming it and the setting
# that chose it. The scripts never follow a symbolic link (in any component
# of a folder's path), never cross a mount point, never write through a
# hard link and never open a FIFO, socket or device where they expect a
# file. A folder is judged by its mode, as for anyone, also when root, whose
# permission bypass would otherwise hide a closed folder's contents.
#
# A release folder's marker is its list of files (.captools-release), and it
# is ours only while it holds nothing but the files that list names, by
# exactly those names, and the folders on the way to them: a user's file put
# beside a release keeps the whole folder from being replaced.
#
# Two runs never use one folder at once: a run holds a lock (flock) on each
# build folder and release folder it uses, until it ends, and a second run
# says that it waits for the first. Within a run, folders of different
# settings must be apart: no two the same, and nothing inside a folder that
# is emptied or replaced (a release folder, or one like packages/).

own_marker=.captools-folder
release_marker=.captools-release
# The files of a build folder that these scripts read or write themselves.
own_build_files=("$own_marker" CMakeCache.txt captools-source-date-epoch.txt captools-windows-qt.txt)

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

# own_path DIR: prints DIR as an absolute path, a relative one taken from
# the current folder's physical path, with . and .. resolved by name. That
# is the folder's real path, since no component may be a symbolic link:
# when one is, it prints that component and fails.
own_path() {
    local path='' part parts
    [[ $1 == /* ]] || path=$(pwd -P)
    [ "$path" != / ] || path=
    IFS=/ read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
        '' | .) continue ;;
        ..) path=${path%/*} && continue ;;
        esac
        path=$path/$part
        if [ -L "$path" ]; then
            echo "$path"
            return 1
        fi
    done
    echo "${path:-/}"
}

# own_mounts PATH: prints the mount points at or below PATH (from own_path),
# one a line, as this process sees them.
own_mounts() {
    local point
    [ -r /proc/self/mountinfo ] || return 0
    while read -r _ _ _ _ point _; do
        # Blanks, tabs, line breaks and backslashes come as octal escapes.
        printf -v point '%b' "${point//\\/\\0}"
        case $point in "$1" | "$1"/*) printf '%s\n' "$point" ;; esac
    done </proc/self/mountinfo
}

# own_file_problem FILE: prints why FILE, which these scripts read or write,
# is not a plain file of its own, or nothing when it is one or is missing.
own_file_problem() {
    if [ -L "$1" ]; then
        echo "${1##*/} in it is a symbolic link, which these scripts never follow"
    elif [ ! -e "$1" ]; then
        :
    elif [ ! -f "$1" ]; then
        echo "${1##*/} in it is not a plain file (a folder, FIFO, socket or device), which these scripts never open"
    elif [ "$(stat -c %h -- "$1")" -gt 1 ]; then
        echo "${1##*/} in it is a hard link, a file that is also elsewhere, which these scripts never write through"
    fi
}

# own_release_stray DIR LIST: prints the first entry of DIR that is not a
# file LIST names, exactly, nor a folder on the way to one, nor LIST.
own_release_stray() {
    local dir=$1 list=$2 listed entry path
    listed=$'\n'$(<"$dir/$list")$'\n'
    while IFS= read -r -d '' entry; do
        path=${entry#? }
        if [[ $path == *$'\n'* ]]; then
            echo "$(printf %q "$path"), whose name holds a line break, which no list names"
            return
        fi
        case ${entry%% *} in
        f) [ "$path" = "$list" ] || [[ $listed == *$'\n'"$path"$'\n'* ]] ||
            { echo "$(printf %q "$path"), which its list ($list) does not name"; return; } ;;
        d) [[ $listed == *$'\n'"$path"/* ]] ||
            { echo "$(printf %q "$path")/, which its list ($list) does not name"; return; } ;;
        l) echo "$(printf %q "$path"), a symbolic link, which these scripts never follow" && return ;;
        *) echo "$(printf %q "$path"), which is neither a file nor a folder" && return ;;
        esac
    done < <(find "$dir" -mindepth 1 -printf '%y %P\0' 2>/dev/null)
}

# own_problem DIR LIST KIND: prints why DIR may not be written, emptied or
# replaced, or nothing when it may. With LIST (a release folder's list file)
# DIR is marked by that list and must hold nothing it does not name. KIND
# build takes a CMake build folder of this checkout for ours, and checks the
# files that these scripts keep in a build folder.
own_problem() {
    local dir=$1 list=$2 kind=$3 path up cache cache_home point name why
    if [ -L "$dir" ]; then
        echo "it is a symbolic link, which these scripts never follow"
        return
    fi
    if [[ $dir == *$'\n'* ]]; then
        echo "its name holds a line break, which these scripts do not take"
        return
    fi
    if ! path=$(own_path "$dir"); then
        echo "its path goes through $path, a symbolic link, which these scripts never follow"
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
    if [ ! -r "$dir" ] || [ ! -x "$dir" ] || [ -z "$(find "$dir" -maxdepth 0 -perm -u=rx)" ]; then
        echo "it cannot be read"
        return
    fi
    while IFS= read -r point; do
        if [ "$point" != "$path" ]; then
            echo "$point inside it is a mount point, and these scripts never cross one: unmount it first"
            return
        elif [ -n "$list" ]; then
            echo "it is a mount point, which a new release cannot replace"
            return
        fi
    done < <(own_mounts "$path")
    if [ -n "$list" ] && [ -f "$dir/$list" ] && [ ! -L "$dir/$list" ]; then
        why=$(own_release_stray "$dir" "$list")
        if [ -n "$why" ]; then
            echo "it holds $why"
            return
        fi
    elif [ -z "$list" ] && [ -f "$dir/$own_marker" ] && [ ! -L "$dir/$own_marker" ]; then
        :
    elif [ -n "$(ls -A -- "$dir")" ]; then
        cache=$dir/CMakeCache.txt
        cache_home=
        if [ -L "$cache" ] || { [ -e "$cache" ] && [ ! -f "$cache" ]; }; then
            own_file_problem "$cache"
            return
        elif [ -f "$cache" ]; then
            cache_home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
        fi
        if [ -n "$cache_home" ] && own_source_tree "$cache_home" && [ "$kind" = build ]; then
            : # a build folder of this checkout made by hand: ours to build in
        elif [ -n "$cache_home" ] && own_source_tree "$cache_home"; then
            echo "it is a CMake build folder of this checkout, but not one these scripts made" \
                "(no $own_marker in it), and they empty only folders of their own"
            return
        elif [ -n "$cache_home" ]; then
            echo "it is the build folder of another source tree ($cache_home), not one these scripts made"
            return
        elif [ -n "$list" ]; then
            echo "it holds files, and no list of them ($list) saying that these scripts wrote them"
            return
        else
            echo "it holds files, and no $own_marker saying that these scripts made it"
            return
        fi
    fi
    if [ "$kind" = build ]; then
        for name in "${own_build_files[@]}"; do
            why=$(own_file_problem "$dir/$name")
            if [ -n "$why" ]; then
                echo "$why"
                return
            fi
        done
        cache_home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
        if [ -n "$cache_home" ] && ! own_source_tree "$cache_home"; then
            echo "its CMake cache belongs to another source tree ($cache_home)"
            return
        fi
    fi
    # Every folder below must be open to its owner by its mode, whoever runs
    # this, and to this user. (A folder that vanishes meanwhile, as in a
    # wine prefix in use, is no finding.)
    path=$(find "$dir" -type d \( ! -perm -u=rwx -o ! -readable -o ! -writable -o ! -executable \) \
        -printf '%p (mode %m)' -quit 2>/dev/null)
    if [ -n "$path" ]; then
        echo "$path is read-only or closed, so what it holds cannot be told apart or removed"
    elif [ -n "$list" ] && up=$(dirname -- "$dir") && { [ ! -w "$up" ] || [ ! -x "$up" ]; }; then
        echo "it cannot be replaced: $up is read-only"
    fi
}

# own_dir_problem DIR [LIST]: as own_problem, for any folder.
own_dir_problem() {
    own_problem "$1" "${2:-}" ""
}

# The folders this run has checked, each with its setting and kind (build,
# empty: a folder that may be emptied, release).
own_claimed_paths=()
own_claimed_settings=()
own_claimed_kinds=()

# own_claim DIR SETTING KIND: fails, saying why, when DIR is the folder of
# another setting checked before, lies inside one that is emptied or
# replaced, or holds one while it is emptied or replaced itself.
own_claim() {
    local path i other setting kind what why=
    path=$(own_path "$1") || return 0 # refused for the link, by the caller
    for i in "${!own_claimed_paths[@]}"; do
        other=${own_claimed_paths[i]} setting=${own_claimed_settings[i]} kind=${own_claimed_kinds[i]}
        [ "$setting" != "$2" ] || continue
        case $kind in build) what="the build folder" ;; release) what="the release folder" ;; *) what="a folder" ;; esac
        if [ "$other" = "$path" ]; then
            why="it is also $what of $setting, and one folder cannot serve both"
        elif [[ $path == "$other"/* ]] && [ "$kind" != build ]; then
            why="it lies inside $other, $what of $setting, which a run empties or replaces"
        elif [[ $other == "$path"/* ]] && [ "$3" != build ]; then
            why="it holds $other, $what of $setting, and a run empties or replaces it"
        fi
        if [ -n "$why" ]; then
            refuse_dir "$1" "$2" "$why"
            return
        fi
    done
    own_claimed_paths+=("$path") own_claimed_settings+=("$2") own_claimed_kinds+=("$3")
}

# own_lock_fd FD DIR SETTING: takes the lock on FD, first saying that it
# waits when another run holds it.
own_lock_fd() {
    if ! flock -n "$1"; then
        echo "${0##*/}: another run is using $2 (chosen by $3); waiting until it ends" >&2
        flock "$1"
    fi
}

# own_dir_lock DIR SETTING: holds the lock of DIR, a marked folder, until
# this script ends. A script started by the run that holds it (named in
# CAPTOOLS_HELD_LOCKS) shares it.
own_dir_lock() {
    local path fd
    path=$(own_path "$1") || return
    [[ ${CAPTOOLS_HELD_LOCKS:-} != *$'\n'"$path"$'\n'* ]] || return 0
    exec {fd}<"$1/$own_marker" || return
    own_lock_fd "$fd" "$1" "$2" || return
    export CAPTOOLS_HELD_LOCKS=${CAPTOOLS_HELD_LOCKS:-$'\n'}$path$'\n'
}

# own_release_lock DIR SETTING [make]: holds the lock of the release folder
# DIR until this script ends: a lock on the folder itself, which a new
# release replaces, so a run that swaps one in holds the new folder's lock
# too, and a run that gets the lock of a folder no longer in place waits for
# the one that is. A missing DIR is made (empty) with make, else skipped.
own_release_fds=()
own_release_lock() {
    local fd
    for fd in "${own_release_fds[@]}"; do
        [ ! "/proc/self/fd/$fd" -ef "$1" ] || return 0
    done
    while :; do
        if [ ! -e "$1" ] && [ ! -L "$1" ]; then
            [ "${3:-}" = make ] || return 0
            mkdir -p -- "$1" || return
        fi
        if [ ! -d "$1" ] || [ -L "$1" ]; then
            refuse_dir "$1" "$2" "it is no longer a folder"
            return
        fi
        exec {fd}<"$1" || return
        own_lock_fd "$fd" "$1" "$2" || return
        if [ "/proc/self/fd/$fd" -ef "$1" ]; then
            own_release_fds+=("$fd")
            return 0
        fi
        exec {fd}<&-
    done
}

# own_write FILE: writes standard input into FILE through a new file that
# replaces it, so a hard link there is replaced, never written through.
own_write() {
    local new
    new=$(mktemp -- "$1.XXXXXX") || return
    if cat >"$new" && chmod "$(printf '%o' $((0666 & ~$(umask))))" -- "$new" && mv -f -T -- "$new" "$1"; then
        return 0
    fi
    rm -f -- "$new"
    return 1
}

# own_dir_check DIR SETTING: fails, saying why, unless DIR is a folder of
# this project's own that it may write and empty; makes nothing.
own_dir_check() {
    local why
    own_claim "$1" "$2" empty || return
    why=$(own_dir_problem "$1")
    [ -z "$why" ] || refuse_dir "$1" "$2" "$why"
}

# own_mark DIR: makes DIR if it is missing and marks it, first, if it is not
# marked yet.
own_mark() {
    mkdir -p -- "$1" || return
    # A new file (never one that is there, nor through a link), made in one
    # step, so that another run checking the folder meanwhile finds it
    # empty or marked.
    if [ ! -f "$1/$own_marker" ]; then
        (set -C && echo "Made by captools' scripts, which may empty or replace this folder." \
            >"$1/$own_marker") 2>/dev/null || [ -f "$1/$own_marker" ]
    fi
}

# own_dir DIR SETTING: as own_dir_check, then makes DIR if it is missing and
# marks it, first, if it is not marked yet.
own_dir() {
    own_dir_check "$@" || return
    own_mark "$1"
}

# own_empty DIR: removes everything in DIR but its marker and its list,
# those last, never following a link nor crossing a mount point, so that a
# removal cut short leaves a folder that is still recognisably ours.
own_empty() {
    find "$1" -mindepth 1 -maxdepth 1 ! -name "$own_marker" ! -name "$release_marker" \
        -exec rm -rf --one-file-system -- {} +
}

# own_dir_empty DIR SETTING: as own_dir, then removes everything in DIR but
# its marker.
own_dir_empty() {
    own_dir "$@" || return
    own_empty "$1"
}

# own_build_dir_check DIR SETTING: as own_dir_check, for a CMake build
# folder of this checkout: one whose cache belongs to another source tree
# is refused, and so is one whose own files are links or no plain files.
own_build_dir_check() {
    local why
    own_claim "$1" "$2" build || return
    why=$(own_problem "$1" "" build)
    [ -z "$why" ] || refuse_dir "$1" "$2" "$why"
}

# The release folders this run checked (release.sh), locked in
# own_build_dir, each with its setting.
own_release_dirs=()
own_release_settings=()

# own_build_dir DIR SETTING: as own_build_dir_check, then makes and marks
# DIR, and holds its lock, and then those of the release folders checked
# before (in that order, the same in every run), checking them again once
# it holds them.
own_build_dir() {
    local i why
    own_build_dir_check "$@" || return
    own_mark "$1" || return
    own_dir_lock "$1" "$2" || return
    why=$(own_problem "$1" "" build)
    [ -z "$why" ] || { refuse_dir "$1" "$2" "$why"; return; }
    for i in "${!own_release_dirs[@]}"; do
        own_release_lock "${own_release_dirs[i]}" "${own_release_settings[i]}" || return
        why=$(own_dir_problem "${own_release_dirs[i]}" "$release_marker")
        [ -z "$why" ] || { refuse_dir "${own_release_dirs[i]}" "${own_release_settings[i]}" "$why"; return; }
    done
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
    dir=$(cd "$1" && pwd -P)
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
