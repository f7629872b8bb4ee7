#!/usr/bin/env bash
# Checks that the release packages are reproducible: the Debian package, the
# Windows zip and the installer, built a second time by Debian's reprotest
# from a copy of this checkout, must equal the first build byte for byte.
# The first build is this checkout's, as the caller runs it; the Windows side
# reuses the Windows stage's build folder, so after that stage only the copy
# builds anew. The second varies what another builder would: reprotest builds
# at another path, on disorderfs (a FUSE filesystem that also shuffles the
# order in which a folder lists its files), a year or so ahead by faketime,
# in another time zone and language (Estonian, compiled into the work
# folder), with another host name, kernel version, number of cores, home,
# PATH and environment, and address randomization switched; the build itself
# then runs under umask 077 with its sources closed to group and others
# (reprotest's umask, 002, leaves them open). A variation this machine cannot
# make (FUSE, a UTS namespace) is left out, saying so. Where the packages
# differ, diffoscope says how; its report stays in the work folder.
# Everything goes in the folder repro/ of the builds (CAPTOOLS_BUILD_DIR, see
# presets.sh), which each run starts afresh and removes when the packages are
# equal: it must be missing, empty or one this script made (see
# own-dirs.sh), like the Windows build folder; any other stops the run
# before it builds.
#   CAPTOOLS_BUILD_DIR, CAPTOOLS_WARNINGS_AS_ERRORS  as for build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh # the same SOURCE_DATE_EPOCH for both, the copy being no checkout
source scripts/presets.sh

# The packages each build leaves, under the folder it builds in.
artifacts='out/windows/*.zip out/windows/*.exe out/deb/*.deb'

# The second build, run by reprotest in its copy of the checkout, with its
# variations applied: check-reproducible.sh --second LOCALES [CORES], CORES
# the cores this run is held to, which it takes back.
if [ "${1:-}" = --second ]; then
    if [ -n "${3:-}" ]; then taskset -a -pc "$3" $$ >/dev/null; fi
    umask 077
    chmod -R go-rwx .
    export LOCPATH=$2
    if [ "$(locale -k decimal_point 2>&1)" != 'decimal_point=","' ]; then
        echo "reproducible: the language of the second build ($LANG, compiled in $LOCPATH) does not load" >&2
        exit 1
    fi
    unset CAPTOOLS_BUILD_DIR
    CAPTOOLS_DIST_DIR=out bash scripts/build-windows.sh
    CAPTOOLS_DIST_DIR=out bash scripts/build-deb.sh
    exit 0
fi

work=$(preset_dir repro)
own_preset_check windows
own_dir "$work" CAPTOOLS_BUILD_DIR
own_dir_lock "$work" CAPTOOLS_BUILD_DIR
own_dir_empty "$work" CAPTOOLS_BUILD_DIR
work=$(own_path "$work")
bash scripts/setup.sh
for program in git reprotest diffoscope faketime localedef; do
    command -v "$program" >/dev/null || {
        echo "check-reproducible.sh: $program is not installed (bash scripts/setup.sh installs it)" >&2
        exit 1
    }
done

build() { # build LOG COMMAND...: its output in the log, whose end is shown if it fails
    local log=$work/$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log"; echo "reproducible: a build failed (log: $log)"; exit 1; }
}

# The first build: the Windows stage's build folder, packed again into a
# folder of its own, and the Debian package; their packages laid out as
# reprotest keeps a build's.
build first-windows.log env CAPTOOLS_DIST_DIR="$work/first" bash scripts/build-windows.sh
build first-deb.log env CAPTOOLS_BUILD_DIR="$work/first/build" CAPTOOLS_DIST_DIR="$work/first" \
    bash scripts/build-deb.sh
mkdir -p "$work/control/source-root/out/windows" "$work/control/source-root/out/deb"
cp -- "$work/first/windows"/*.zip "$work/first/windows"/*.exe "$work/control/source-root/out/windows/"
cp -- "$work/first/deb"/*.deb "$work/control/source-root/out/deb/"

# The copy: the files of this checkout as they are, changes included.
mkdir "$work/source" "$work/locale" "$work/tmp"
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$work/source"
# A language with another collation and decimal comma, compiled here rather
# than added to the machine's locales.
localedef -i et_EE -f UTF-8 "$work/locale/et_EE.UTF-8" >"$work/locale.log" 2>&1 || {
    cat "$work/locale.log"
    echo "reproducible: cannot compile the et_EE.UTF-8 locale (package locales)"
    exit 1
}

# Every variation reprotest knows, but those this machine cannot make.
# The user and group would take another user to sudo to.
variations=+all,-user_group,locales.locale=et_EE.UTF-8
echo "reproducible: NOTE: the user and group are not varied (that takes a second user account)"
fuse_trial=$work/tmp/fuse-trial
mkdir -p "$fuse_trial/from" "$fuse_trial/to"
if [ -c /dev/fuse ] && command -v disorderfs >/dev/null &&
    disorderfs --quiet "$fuse_trial/from" "$fuse_trial/to" >/dev/null 2>&1; then
    fusermount -u "$fuse_trial/to"
else
    variations+=,-fileordering
    echo "reproducible: NOTE: the file order and filesystem are not varied: disorderfs cannot mount" \
        "here (it needs /dev/fuse and the right to mount a FUSE filesystem)"
fi
rm -r -- "$fuse_trial"
if ! unshare --uts true 2>/dev/null && ! unshare --uts --map-root-user true 2>/dev/null; then
    variations+=,-domain_host
    echo "reproducible: NOTE: the host and domain names are not varied: no UTS namespace can be made here"
fi
# reprotest picks the second build's cores among the first $(nproc) of the
# machine (even when it does not vary their number), which are not this
# run's when it is held to others (taskset): the build then takes this
# run's cores back, all of them.
cores=$(nproc)
held=$(taskset -pc $$ | sed 's/.*: //')
min_cpus=1
if [ "$cores" -gt 1 ] && [ "$held" != "0-$((cores - 1))" ]; then
    variations+=,-num_cpus
    min_cpus=$cores
    echo "reproducible: NOTE: the number of cores is not varied: this run is held to some of the" \
        "machine's cores ($held), and reprotest would choose among others"
else
    held=
fi
if ! setarch "$(uname -m)" --uname-2.6 true 2>/dev/null; then
    variations+=,-kernel
    echo "reproducible: NOTE: the kernel version is not varied: setarch cannot change it here"
fi
if ! setarch "$(uname -m)" -R true 2>/dev/null; then
    variations+=,-aslr
    echo "reproducible: NOTE: address randomization is not varied: setarch cannot switch it here"
fi

# reprotest's own scratch folders, the copies it builds in, go in the work
# folder too (TMPDIR), and the Windows Qt cache stays where it is though the
# second build's home moves.
export CAPTOOLS_CACHE=${CAPTOOLS_CACHE:-$HOME/.cache/captools}
status=0
TMPDIR=$work/tmp timeout 3h reprotest --verbosity 1 --variations="$variations" --min-cpus="$min_cpus" \
    --control-build "$work/control" --store-dir "$work/store" --source-root "$work/source" \
    "bash scripts/check-reproducible.sh --second $(printf '%q ' "$work/locale" "$held")" \
    "$artifacts" >"$work/reprotest.log" 2>&1 || status=$?
report=$work/store/experiment-1.diffoscope.out
if [ "$status" -eq 0 ]; then
    sed -n 's/^INFO:reprotest:build "experiment-1": /reproducible: the second build: /p' "$work/reprotest.log"
    rm -rf --one-file-system -- "$work"
    echo "reproducible: the Debian package, the Windows zip and the installer are identical"
elif [ -s "$report" ]; then
    head -n 60 "$report"
    echo "reproducible: the two builds differ: diffoscope's report is $report (reprotest's log" \
        "$work/reprotest.log, the packages in $work/store)"
    exit 1
else
    tail -n 40 "$work/reprotest.log"
    echo "reproducible: the second build failed (reprotest's log: $work/reprotest.log)"
    exit 1
fi
