# Sourced by every script that builds: where the builds and the releases go,
# and the steps of a preset of CMakePresets.json in its folder. These are
# all the settings of the scripts:
#   CAPTOOLS_BUILD_DIR  the builds (default build): each preset builds in the
#                       folder of its name in it (build/release, build/windows,
#                       ...), as `cmake --preset NAME` does; the
#                       reproducibility check works in its repro/
#   CAPTOOLS_DIST_DIR   the releases (default dist): the release scripts write
#                       windows/, deb/, arm64/ and armhf/ in it
#   CAPTOOLS_CACHE      the Windows Qt, built once outside the checkout
#                       (default ~/.cache/captools; see windows-qt.sh)
# Each folder that a script writes, empties or replaces in them must be
# missing, empty or one these scripts made (see own-dirs.sh); any other
# stops the script before it builds, naming the folder and the setting. The
# two places themselves are only where those folders are made.
source "$(dirname "${BASH_SOURCE[0]}")/own-dirs.sh"

captools_builds=${CAPTOOLS_BUILD_DIR:-build}
captools_dists=${CAPTOOLS_DIST_DIR:-dist}
# CTest 3.25 runs a test preset's tests one at a time unless told.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

preset_dir() { # preset_dir PRESET: prints its build folder
    echo "$captools_builds/$1"
}
own_preset_check() { # own_preset_check PRESET...: fails unless each folder may be built in; makes nothing
    local preset
    for preset; do own_build_dir_check "$(preset_dir "$preset")" CAPTOOLS_BUILD_DIR || return; done
}
own_preset_dir() { # own_preset_dir PRESET...: as own_build_dir for each folder
    local preset
    for preset; do own_build_dir "$(preset_dir "$preset")" CAPTOOLS_BUILD_DIR || return; done
}

# preset_configure PRESET [CMAKE ARGUMENTS...]: configures its folder.
preset_configure() {
    local preset=$1
    shift
    cmake --preset "$preset" -B "$(preset_dir "$preset")" "$@"
}
preset_build() { # preset_build PRESET: builds its folder (its build preset sets nothing more)
    cmake --build "$(preset_dir "$1")"
}
preset_test() { # preset_test PRESET [CTEST ARGUMENTS...]: runs its test preset
    local preset=$1
    shift
    ctest --preset "$preset" --test-dir "$(preset_dir "$preset")" "$@"
}
# preset_workflow PRESET: the steps of its workflow preset (configure, build,
# test), in its folder under CAPTOOLS_BUILD_DIR (`cmake --workflow` knows
# only the folder that CMakePresets.json names).
preset_workflow() {
    preset_configure "$1" && preset_build "$1" && preset_test "$1"
}

# preset_pack PRESET: packs its build afresh into its packages/.
preset_pack() {
    local dir
    dir=$(preset_dir "$1")
    own_dir_empty "$dir/packages" CAPTOOLS_BUILD_DIR || return
    cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages"
}

# The release folder of a kind (windows, deb, arm64, armhf), under
# CAPTOOLS_DIST_DIR; release_check and release_write (release.sh) judge it.
dist_dir() { # dist_dir KIND
    echo "$captools_dists/$1"
}

# release_folders NAME: a release script's checks before it builds: the
# release folder of that kind, then the build folder of the preset of that
# name and its packages/, each ours (see own-dirs.sh), in the order their
# locks are taken. Sets dist and build to the two folders.
release_folders() {
    dist=$(dist_dir "$1")
    build=$(preset_dir "$1")
    release_check "$dist" CAPTOOLS_DIST_DIR || return
    own_preset_check "$1" || return
    own_dir_check "$build/packages" CAPTOOLS_BUILD_DIR || return
    own_preset_dir "$1"
}

# windows_qt_configure [CMAKE ARGUMENTS...]: configures the windows preset's
# folder with the Windows Qt (built first if it is not in the cache), whose
# folder the preset reads from CAPTOOLS_WINDOWS_QT.
windows_qt_configure() {
    local dir record fresh=()
    CAPTOOLS_WINDOWS_QT=$(bash scripts/windows-qt.sh) || return
    export CAPTOOLS_WINDOWS_QT
    dir=$(preset_dir windows)
    # CMake keeps the toolchain of a folder's first configuring, so a folder
    # made with another Qt is configured afresh, and ships the Qt of
    # qt-source/.
    record=$dir/captools-windows-qt.txt
    if [ -f "$dir/CMakeCache.txt" ] && { [ ! -f "$record" ] || [ "$(<"$record")" != "$CAPTOOLS_WINDOWS_QT" ]; }; then
        fresh=(--fresh)
    fi
    preset_configure windows "${fresh[@]}" "$@" || return
    echo "$CAPTOOLS_WINDOWS_QT" | own_write "$record"
}
