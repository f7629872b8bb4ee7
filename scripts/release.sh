# What the release scripts (build-windows.sh, build-deb.sh, build-arm64.sh)
# share; sourced.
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
    local folder=$1 clean=()
    if [ "$(cat "$folder/captools-source-date-epoch.txt" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
        clean=(--clean-first)
    fi
    cmake --build "$folder" "${clean[@]}" --parallel "$(nproc)"
    echo "$SOURCE_DATE_EPOCH" >"$folder/captools-source-date-epoch.txt"
}

# A release folder holds only what its script wrote there, named in its list
# of files (.captools-release, see own-dirs.sh). A new release is written
# beside it, in FOLDER.captools-new, list first, so that an interrupted run
# leaves a folder that the next one recognises as its own and replaces; the
# previous release stays until the new one is complete, then the two swap
# (through FOLDER.captools-old). A folder holding anything else is refused.
source "$(dirname "${BASH_SOURCE[0]}")/own-dirs.sh"

# release_check FOLDER SETTING: before building, fails, saying why, unless
# FOLDER and the two folders beside it that a new release passes through can
# be replaced.
release_check() {
    local folder why
    folder=$(realpath -ms -- "$1")
    for folder in "$folder" "$folder.captools-new" "$folder.captools-old"; do
        why=$(own_dir_problem "$folder" "$release_marker")
        [ -z "$why" ] || { refuse_dir "$folder" "$2" "$why"; return 1; }
    done
}

release_files=() # pairs: the name in the release, the file it is copied from
release_add() { # release_add SUBFOLDER FILE...: the FILEs go into SUBFOLDER ("." the top)
    local sub=$1 file
    shift
    for file; do
        [ -f "$file" ] || { echo "${0##*/}: $file is missing" >&2; return 1; }
        if [ "$sub" = . ]; then
            release_files+=("${file##*/}" "$file")
        else
            release_files+=("$sub/${file##*/}" "$file")
        fi
    done
}

# release_write FOLDER SETTING: writes the files added above, and their
# SHA256SUMS, into FOLDER, and shows its contents.
release_write() {
    local folder new old i
    folder=$(realpath -ms -- "$1")
    new=$folder.captools-new
    old=$folder.captools-old
    release_check "$1" "$2" || return
    # Each is missing, or holds nothing but the files of its own list.
    rm -rf -- "$new" "$old"
    mkdir -p -- "$new"
    { for ((i = 0; i < ${#release_files[@]}; i += 2)); do echo "${release_files[i]}"; done; echo SHA256SUMS; } |
        LC_ALL=C sort -u >"$new/$release_marker"
    for ((i = 0; i < ${#release_files[@]}; i += 2)); do
        mkdir -p -- "$(dirname -- "$new/${release_files[i]}")"
        cp -- "${release_files[i + 1]}" "$new/${release_files[i]}"
    done
    (cd "$new" && grep -vx SHA256SUMS "$release_marker" | xargs -d '\n' sha256sum >SHA256SUMS)
    # The folder may have changed during the build.
    release_check "$1" "$2" || { echo "${0##*/}: the new release is in $new" >&2; return 1; }
    if [ -e "$folder" ]; then mv -T -- "$folder" "$old"; fi
    mv -T -- "$new" "$folder"
    rm -rf -- "$old"
    echo "${0##*/}: $1/ holds:" | sed 's|//|/|'
    sed 's/^/  /' "$folder/$release_marker"
}
