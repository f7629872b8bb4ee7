#!/usr/bin/env bash
# Checks that the release packages are reproducible: builds the Debian
# package, the Windows zip and the installer twice, and fails unless each
# file of the one build equals the other's byte for byte. The first build is
# this checkout's, as the caller runs it. The second varies what another
# builder would: it builds a copy of the checkout, at another path and
# unpacked under umask 077, on a tmpfs mounted for it alone (in a mount
# namespace of its own, so nothing else sees it or has to clear it), in
# another time zone (UTC+14) and language (Spanish, compiled
# into the work folder). Both share the Qt cache. The Windows side reuses
# the Windows stage's build folder, so after that stage only the copy builds
# anew. Everything goes in the folder repro/ of the builds (CAPTOOLS_BUILD_DIR,
# see presets.sh), which each run starts afresh: it must be missing, empty or
# one this script made (see own-dirs.sh), like the Windows build folder; any
# other stops the run before it builds.
#   CAPTOOLS_BUILD_DIR, CAPTOOLS_WARNINGS_AS_ERRORS  as for build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh # the same SOURCE_DATE_EPOCH for both, the copy being no checkout
source scripts/presets.sh

build() { # build LOG COMMAND...: its output in the log, whose end is shown if it fails
    local log=$work/$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log"; echo "reproducible: a build failed (log: $log)"; exit 1; }
}

# The second build, run by this script itself inside the mount namespace
# made for it (see below): check-reproducible.sh --second WORK FILESYSTEM.
# Its packages are copied out to WORK/second before the tmpfs goes away.
if [ "${1:-}" = --second ]; then
    work=$2
    copy=$work/copy
    if [ "$3" = tmpfs ]; then
        mount -t tmpfs -o mode=0700 captools-repro "$copy"
    fi
    umask 077
    mkdir "$copy/src" "$copy/locale"
    # The files of this checkout as they are, changes included, with the
    # modes that a checkout under this umask has.
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null |
        tar -xf - --no-same-permissions -C "$copy/src"
    # A language with another collation and decimal comma, compiled here
    # rather than added to the machine's locales.
    localedef -i es_ES -f UTF-8 "$copy/locale/es_ES.UTF-8" >"$work/second-locale.log" 2>&1 || {
        cat "$work/second-locale.log"
        echo "reproducible: cannot compile the es_ES.UTF-8 locale (package locales)"
        exit 1
    }
    while IFS= read -r variable; do unset "$variable"; done < <(compgen -e | grep '^LC_')
    unset LANGUAGE CAPTOOLS_BUILD_DIR CAPTOOLS_DIST_DIR
    export LOCPATH=$copy/locale LANG=es_ES.UTF-8 TZ='<+14>-14'
    if [ "$(locale -k decimal_point 2>&1)" != 'decimal_point=","' ]; then
        echo "reproducible: the es_ES.UTF-8 locale compiled in $copy/locale does not load"
        exit 1
    fi
    build second-windows.log bash "$copy/src/scripts/build-windows.sh"
    build second-deb.log bash "$copy/src/scripts/build-deb.sh"
    cp -R "$copy/src/dist/windows" "$work/second/windows"
    cp -R "$copy/src/dist/deb" "$work/second/deb"
    exit 0
fi

command -v git >/dev/null ||
    { echo "check-reproducible.sh: git is not installed, and the copy is made of the checkout's files" >&2; exit 1; }
work=$(realpath -ms "$(preset_dir repro)")
own_preset_check windows
own_dir_empty "$work" CAPTOOLS_BUILD_DIR
mkdir "$work/copy" "$work/second"

# The first build: the Windows stage's build folder, packed again into a
# folder of its own, and the Debian package.
build first-windows.log env CAPTOOLS_DIST_DIR="$work/first" bash scripts/build-windows.sh
build first-deb.log env CAPTOOLS_BUILD_DIR="$work/first/build" CAPTOOLS_DIST_DIR="$work/first" \
    bash scripts/build-deb.sh

# The second, on a tmpfs in a mount namespace of its own: made directly by
# root, or else as root of a user namespace of one's own. Where neither may
# mount one, the copy builds on this filesystem, which is then not varied.
filesystem=same
namespace=()
for user_namespace in no yes; do
    candidate=(unshare --mount --propagation private)
    if [ "$user_namespace" = yes ]; then
        candidate+=(--map-root-user)
    fi
    # A trial mount, gone with its namespace.
    if "${candidate[@]}" mount -t tmpfs captools-repro "$work/copy" 2>/dev/null; then
        filesystem=tmpfs
        namespace=("${candidate[@]}")
        break
    fi
done
if [ "$filesystem" = same ]; then
    echo "reproducible: NOTE: no tmpfs can be mounted here (no mount namespace, as root or in" \
        "a user namespace): the copy builds on the filesystem of $work, so only the path," \
        "umask, time zone and language differ"
fi
"${namespace[@]}" bash "$PWD/scripts/check-reproducible.sh" --second "$work" "$filesystem"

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
compare "$work/first/windows" "$work/second/windows"
compare "$work/first/deb" "$work/second/deb"
if [ "$differ" -ne 0 ]; then
    echo "reproducible: the two builds differ (logs in $work)"
    exit 1
fi
rm -rf -- "$work"
