# What the release scripts (build-windows.sh, build-deb.sh, build-arm.sh)
# and the reproducibility check share; sourced.
#
# Their packages are reproducible: every time written into them is the last
# commit's, unless the caller sets SOURCE_DATE_EPOCH, and so is their version,
# unless the caller sets CAPTOOLS_VERSION, so a rebuild of a tag gives the
# same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if ! command -v git >/dev/null; then
        echo "${0##*/}: git is not installed, and the release is dated by the last commit:" \
            "install git (apt-get install git), or set SOURCE_DATE_EPOCH (the release's commit time)" >&2
        exit 1
    fi
    if ! git rev-parse --git-dir >/dev/null 2>&1; then
        echo "${0##*/}: $PWD is not a git checkout: set SOURCE_DATE_EPOCH (the release's commit time)" >&2
        exit 1
    fi
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
# The version likewise (cmake/Version.cmake, from the commit), so that a
# copy of the checkout without its history builds the same version.
if [ -z "${CAPTOOLS_VERSION:-}" ]; then
    CAPTOOLS_VERSION=$(cmake -P "$(dirname "${BASH_SOURCE[0]}")/../cmake/Version.cmake")
fi
export CAPTOOLS_VERSION

# The linker and rcc read that time when they make each file, and a build
# tool does not see it change, so a folder built with another time is
# rebuilt from clean.
release_build() { # release_build FOLDER: builds it with the time above
    local folder=$1 epoch=$1/captools-source-date-epoch.txt clean=()
    if [ ! -f "$epoch" ] || [ -L "$epoch" ] || [ "$(<"$epoch")" != "$SOURCE_DATE_EPOCH" ]; then
        clean=(--clean-first)
    fi
    cmake --build "$folder" "${clean[@]}" --parallel "$(nproc)"
    echo "$SOURCE_DATE_EPOCH" | own_write "$epoch"
}

# A release folder holds only what its script wrote there, named in its list
# of files (.captools-release, see own-dirs.sh). A new release is written
# beside it, in FOLDER.captools-new, list first, so that an interrupted run
# leaves a folder that the next one recognises as its own and replaces; the
# previous release stays until the new one is complete, then the two swap
# through FOLDER.captools-old, which is removed only once the new release is
# in place, and its list last. So at every moment a complete release is on
# disk: FOLDER, or, when a run stopped between the two renames, the previous
# one in FOLDER.captools-old, which the next run puts back before anything
# else. A folder holding anything else is refused.
source "$(dirname "${BASH_SOURCE[0]}")/own-dirs.sh"

# release_check FOLDER SETTING: before building, fails, saying why, unless
# FOLDER and the two folders beside it that a new release passes through can
# be replaced. FOLDER's lock is taken with the build folder's (see
# own_build_dir), or by release_write.
release_check() {
    local folder why
    if [[ $1 == *$'\n'* ]]; then
        refuse_dir "$1" "$2" "its name holds a line break, which these scripts do not take"
        return
    fi
    folder=$(realpath -ms -- "$1")
    for folder in "$folder" "$folder.captools-new" "$folder.captools-old"; do
        own_claim "$folder" "$2" release || return
        why=$(own_dir_problem "$folder" "$release_marker")
        [ -z "$why" ] || { refuse_dir "$folder" "$2" "$why"; return 1; }
    done
    own_release_dirs+=("$1") own_release_settings+=("$2")
}

release_files=() # pairs: the name in the release, the file it is copied from
release_add() { # release_add SUBFOLDER FILE...: the FILEs go into SUBFOLDER ("." the top)
    local sub=$1 file name
    shift
    for file; do
        [ -f "$file" ] || { echo "${0##*/}: $file is missing" >&2; return 1; }
        name=${file##*/}
        [ "$sub" = . ] || name=$sub/$name
        # The list holds a name a line.
        [[ $name != *$'\n'* ]] || { echo "${0##*/}: $file: a line break in its name" >&2; return 1; }
        release_files+=("$name" "$file")
    done
}

# release_remove FOLDER: removes a release folder of ours, its list last, so
# that a removal cut short leaves a folder still known by its list.
release_remove() {
    own_empty "$1" && rm -f -- "$1/$release_marker" && rmdir -- "$1"
}

# release_write FOLDER SETTING: writes the files added above, and their
# SHA256SUMS, into FOLDER, and shows its contents.
release_write() {
    local folder new old i fd
    release_check "$1" "$2" || return
    folder=$(realpath -ms -- "$1")
    new=$folder.captools-new
    old=$folder.captools-old
    own_release_lock "$folder" "$2" make || return
    release_check "$1" "$2" || return
    # Each is missing, or holds nothing but the files of its own list. A
    # previous release left only beside the folder goes back in place; then
    # what is beside it is a spare copy, or a release never finished.
    if [ -d "$old" ] && [ ! -e "$folder/$release_marker" ]; then
        rmdir -- "$folder" || return
        own_release_lock "$old" "$2" || return
        mv -T -- "$old" "$folder" || return
        echo "${0##*/}: $1/ holds the previous release again (a run stopped while it swapped one in)" >&2
    fi
    if [ -d "$old" ]; then release_remove "$old" || return; fi
    if [ -d "$new" ]; then release_remove "$new" || return; fi
    mkdir -- "$new" || return
    { for ((i = 0; i < ${#release_files[@]}; i += 2)); do echo "${release_files[i]}"; done; echo SHA256SUMS; } |
        LC_ALL=C sort -u >"$new/$release_marker"
    for ((i = 0; i < ${#release_files[@]}; i += 2)); do
        mkdir -p -- "$(dirname -- "$new/${release_files[i]}")"
        cp -- "${release_files[i + 1]}" "$new/${release_files[i]}"
    done
    (cd "$new" && grep -vx SHA256SUMS "$release_marker" | xargs -d '\n' sha256sum >SHA256SUMS)
    # The folder may have changed during the build.
    release_check "$1" "$2" || { echo "${0##*/}: the new release is in $new" >&2; return 1; }
    # A run waiting for the folder's lock finds the new folder in place, and
    # waits for its lock in turn.
    exec {fd}<"$new" && flock "$fd" && own_release_fds+=("$fd") || return
    if [ -e "$folder" ]; then mv -T -- "$folder" "$old" || return; fi
    mv -T -- "$new" "$folder" || return
    release_remove "$old" || return
    echo "${0##*/}: $1/ holds:" | sed 's|//|/|'
    sed 's/^/  /' "$folder/$release_marker"
}
