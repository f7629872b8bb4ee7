#!/usr/bin/env bash
# Checks that the release packages are reproducible: builds the Debian
# package, the Windows zip and the installer twice, once from this checkout
# and once from a copy of it at another path (both sharing the Qt cache), and
# fails unless each file of the one build equals the other's byte for byte.
# The Windows side reuses the Windows stage's build folder, so after that
# stage only the copy builds anew. Everything goes in build-repro/
# (CAPTOOLS_REPRO_BUILD_DIR moves it), which each run starts afresh: it must
# be missing, empty or one this script made (see own-dirs.sh), like the
# Windows build folder; any other stops the run before it builds.
#   CAPTOOLS_WINDOWS_BUILD_DIR, CAPTOOLS_WARNINGS_AS_ERRORS  as for build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh # the same SOURCE_DATE_EPOCH for both, the copy being no checkout

command -v git >/dev/null ||
    { echo "check-reproducible.sh: git is not installed, and the copy is made of the checkout's files" >&2; exit 1; }
work=$(realpath -ms "${CAPTOOLS_REPRO_BUILD_DIR:-build-repro}")
own_dir_check "${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}" CAPTOOLS_WINDOWS_BUILD_DIR
own_dir_empty "$work" CAPTOOLS_REPRO_BUILD_DIR
mkdir "$work/copy"
# The files of this checkout as they are, changes included.
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$work/copy"

build() { # build LOG COMMAND...: its output in the log, whose end is shown if it fails
    local log=$work/$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log"; echo "reproducible: a build failed (log: $log)"; exit 1; }
}
# The first build: the Windows stage's build folder, packed again into a
# folder of its own, and the Debian package.
build first-windows.log env CAPTOOLS_WINDOWS_DIST_DIR="$work/first/windows" bash scripts/build-windows.sh
build first-deb.log env CAPTOOLS_DEB_BUILD_DIR="$work/first/build-deb" \
    CAPTOOLS_DEB_DIST_DIR="$work/first/deb" bash scripts/build-deb.sh
# The second: the copy's own build and release folders.
unset CAPTOOLS_WINDOWS_BUILD_DIR CAPTOOLS_WINDOWS_DIST_DIR CAPTOOLS_DEB_BUILD_DIR CAPTOOLS_DEB_DIST_DIR
build second-windows.log bash "$work/copy/scripts/build-windows.sh"
build second-deb.log bash "$work/copy/scripts/build-deb.sh"

# What differs is named, with what its entries say, for a start.
differ=0
compare() { # compare FIRST SECOND
    local first=$1 second=$2 name
    if ! diff <(cd "$first" && find . -type f | LC_ALL=C sort) \
        <(cd "$second" && find . -type f | LC_ALL=C sort); then
        echo "reproducible: $first and $second hold different files"
        differ=1
    fi
    while IFS= read -r name; do
        [ -f "$second/$name" ] || continue
        if cmp -s "$first/$name" "$second/$name"; then
            echo "reproducible: $name is identical"
            continue
        fi
        echo "reproducible: $name DIFFERS ($first/$name, $second/$name)"
        differ=1
        # diff and cmp report the difference with a failing status.
        case $name in
        *.zip)
            diff <(zipinfo "$first/$name" | tail -n +2) <(zipinfo "$second/$name" | tail -n +2) |
                head -n 20 || true
            ;;
        *.deb)
            diff <(dpkg-deb -I "$first/$name"; dpkg-deb -c "$first/$name") \
                <(dpkg-deb -I "$second/$name"; dpkg-deb -c "$second/$name") | head -n 20 || true
            ;;
        *) echo "$(cmp -l "$first/$name" "$second/$name" | wc -l || true) bytes differ" ;;
        esac
    done < <(cd "$first" && find . -type f ! -name .captools-release -printf '%P\n' | LC_ALL=C sort)
}
compare "$work/first/windows" "$work/copy/dist"
compare "$work/first/deb" "$work/copy/dist-deb"
if [ "$differ" -ne 0 ]; then
    echo "reproducible: the two builds differ (logs in $work)"
    exit 1
fi
rm -rf -- "$work"
