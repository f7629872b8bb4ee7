#!/usr/bin/env bash
# The scripts write into, empty or replace only folders of their own (see
# own-dirs.sh). The release scripts and the reproducibility check run here
# for real, in a copy of the scripts whose builds are stand-ins (cmake,
# cpack, setup.sh and windows-qt.sh record each call and write small files),
# and wine is a stand-in too, so this runs in under a minute anywhere. Each
# row of the table points one setting at a folder, and says what the script
# must do: refuse it before anything is built, leaving every byte as it was,
# and name the folder, the setting and the reason; or replace a folder of
# its own. Then the messages that name a missing program. Its scratch folder
# is made in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/wine-env.sh"
scratch=$(mktemp -d "$PWD/own-dirs.XXXXXX")
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# snapshot DIR: every path below DIR with its type, mode, size, link count,
# link target and content (what cannot be read, as the error says).
snapshot() {
    (cd "$1" && { find . -printf '%p %y %m %s %n %l\n' 2>&1 || true; } | LC_ALL=C sort &&
        { find . -type f -print0 2>/dev/null || true; } | LC_ALL=C sort -z | xargs -0 -r sha256sum 2>&1)
}

# ---- The stand-ins.
calls=$scratch/calls
bin=$scratch/bin
checkout=$scratch/checkout
qt=$scratch/qt
mkdir -p "$bin" "$checkout" "$qt/source"
cp -r "$here" "$checkout/scripts"
rm -rf "$checkout/scripts/tests"
echo dsc >"$qt/source/qt6-base_1.dsc"
echo orig >"$qt/source/qt6-base_1.orig.tar.xz"
echo toolchain >"$qt/mingw-w64-x86_64.cmake"
echo line >"$qt/configure-line.txt"
cat >"$checkout/scripts/setup.sh" <<EOF
echo "setup \$*" >>"$calls"
EOF
cat >"$checkout/scripts/windows-qt.sh" <<EOF
echo "qt" >>"$calls"
echo "$qt"
EOF
# cmake: configuring writes a cache of this source tree; building may fail
# (FAIL_BUILD=1), and takes a while with SLOW_BUILD=1 ("built" marks its end).
cat >"$bin/cmake" <<EOF
#!/usr/bin/env bash
build=
while [ \$# -gt 0 ]; do
    case \$1 in
    --build)
        echo "build \$2" >>"$calls"
        [ "\${FAIL_BUILD:-}" != 1 ] || exit 1
        [ "\${SLOW_BUILD:-}" != 1 ] || sleep 1
        echo "built \$2" >>"$calls"
        exit 0 ;;
    -B) build=\$2; shift ;;
    esac
    shift
done
echo "configure \$build" >>"$calls"
mkdir -p "\$build"
echo "CMAKE_HOME_DIRECTORY:INTERNAL=\$PWD" >"\$build/CMakeCache.txt"
EOF
cat >"$bin/cpack" <<EOF
#!/usr/bin/env bash
out=\$PWD/packages
while [ \$# -gt 0 ]; do [ "\$1" != -B ] || out=\$2; shift; done
echo "pack \$out" >>"$calls"
mkdir -p "\$out/_CPack_Packages"
for name in captools_1.0.0_amd64.deb captools_1.0.0_arm64.deb captools-1.0.0-win64.zip captools-1.0.0-win64.exe; do
    echo "\$name \${PACKAGE_VERSION:-new}" >"\$out/\$name"
    # A package that tells where it was built (PACKAGES_DIFFER=1).
    [ "\${PACKAGES_DIFFER:-}" != 1 ] || echo "\$PWD" >>"\$out/\$name"
done
EOF
for program in makensis dpkg-shlibdeps; do printf '#!/bin/sh\n' >"$bin/$program"; done
chmod +x "$bin"/*
# rm and mv that, at the KILL_AT-th call of either on a path under
# KILL_UNDER, stop the whole run as kill -9 would: mv after its rename, rm
# after removing first, as rm does, the list of any release folder it was to
# remove.
killbin=$scratch/killbin
mkdir -p "$killbin"
for program in rm mv; do
    cat >"$killbin/$program" <<EOF
#!/usr/bin/env bash
[[ " \$* " == *" \$KILL_UNDER"* ]] || exec $(type -P "$program") "\$@"
count=\$((\$(cat "\$KILL_COUNT" 2>/dev/null || echo 0) + 1))
echo "\$count" >"\$KILL_COUNT"
[ "\$count" = "\$KILL_AT" ] || exec $(type -P "$program") "\$@"
if [ $program = mv ]; then $(type -P mv) "\$@"; fi
if [ $program = rm ]; then
    for arg; do
        if [ "\${arg##*/}" = .captools-release ]; then $(type -P rm) -f -- "\$arg"; fi
        if [ -d "\$arg" ] && [ -f "\$arg/.captools-release" ]; then $(type -P rm) -f -- "\$arg/.captools-release"; fi
    done
fi
kill -KILL 0
EOF
    chmod +x "$killbin/$program"
done
(cd "$checkout" && git init -q && git add -A)
# The release's time and version, which release.sh would otherwise ask git
# and the version module (not the cmake above) for.
export PATH=$bin:$PATH SOURCE_DATE_EPOCH=1700000000 CAPTOOLS_VERSION=1.0.0
unset CAPTOOLS_BUILD_DIR CAPTOOLS_DIST_DIR CAPTOOLS_WINDOWS_QT CAPTOOLS_HELD_LOCKS


# ---- What each row finds in its folder T (and in O, another tree of the
# user's beside it).
user_folder() { mkdir -p "$T/copy/photos"; echo invoice >"$T/invoice.pdf"; echo cat >"$T/copy/photos/cat.jpg"; }
user_packages() { mkdir -p "$T/packages"; echo invoice >"$T/packages/invoice.pdf"; }
other_project() {
    mkdir -p "$T/packages"
    printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\nHAND_SET_OPTION:BOOL=ON\n' "$O" >"$T/CMakeCache.txt"
    echo keep >"$T/packages/keep.txt"
}
marked_other_project() { other_project; echo >"$T/.captools-folder"; }
logs() { mkdir -p "$T"; echo started >"$T/server.log"; echo requests >"$T/app.log"; }
nested_copy() { mkdir -p "$T/copy/notes"; echo mine >"$T/copy/notes/todo.txt"; }
# A release as a run of these scripts left it.
release() { # release [NAME...]: the names besides SHA256SUMS (default: the .deb)
    local name
    mkdir -p "$T"
    [ $# -gt 0 ] || set -- captools_1.0.0_amd64.deb
    for name in "$@"; do
        mkdir -p "$(dirname "$T/$name")"
        echo "$name old" >"$T/$name"
    done
    (cd "$T" && sha256sum "$@" >SHA256SUMS)
    printf '%s\n' "$@" SHA256SUMS | LC_ALL=C sort >"$T/.captools-release"
}
windows_release() {
    release captools-1.0.0-win64.exe captools-1.0.0-win64.zip qt-source/qt6-base_1.dsc \
        qt-source/qt6-base_1.orig.tar.xz qt-source/configure-line.txt qt-source/mingw-w64-x86_64.cmake
}
linked_qt_source() {
    windows_release
    mkdir -p "$O"
    mv "$T/qt-source"/* "$O/"
    rmdir "$T/qt-source"
    ln -s "$O" "$T/qt-source"
}
linked_release() { T=$O release; ln -s "$O" "$T"; }
user_file_beside() { release; echo mine >"$T/notes.txt"; }
# Interrupted while the new release was being written, after the list:
# beside the previous release, a new one holding part of its files.
interrupted_seal() {
    release
    T=$T.captools-new release
    : >"$T.captools-new/SHA256SUMS"
}
# Interrupted between the two renames: the previous release moved aside,
# the new one complete beside it.
interrupted_swap() { T=$T.captools-old release; T=$T.captools-new release; }
own_release() { release; }
# An empty folder of the user's is the scripts' own.
empty() { mkdir -p "$T"; }
# What the reproducibility check leaves when it fails.
own_folder() { mkdir -p "$T/first/deb" "$T/copy"; echo >"$T/.captools-folder"; echo log >"$T/first-deb.log"; }
# A folder of these scripts with the user's folder O mounted inside it, at
# AT (the row then runs in a mount namespace of its own).
mounted() { # mounted AT
    mkdir -p "$T/$1" "$O/photos"
    echo >"$T/.captools-folder"
    echo >"$(dirname "$T/$1")/.captools-folder"
    echo cat >"$O/photos/cat.jpg"
    mounts=("$O" "$T/$1")
}
mounted_packages() { mounted packages/photos; }
mounted_copy() { mounted copy; }
# A user's file whose name differs from a release's file only by a blank,
# a tab, or a line break and what follows it.
blank_name() { release; echo mine >"$T/SHA256SUMS "; }
tab_name() { release; echo mine >"$T/"$'\t'"captools_1.0.0_amd64.deb"; }
line_break_name() { release; echo mine >"$T/captools_1.0.0_amd64.deb"$'\n'"f SHA256SUMS"; }
# In a build folder of these scripts, the file of the release's time is a
# hard link to a file of the user's, or a FIFO; or, in a folder not marked,
# the CMake cache is a FIFO.
marked() { mkdir -p "$T"; echo >"$T/.captools-folder"; }
linked_epoch() { marked; mkdir -p "$O"; echo notes >"$O/notes.txt"; ln "$O/notes.txt" "$T/captools-source-date-epoch.txt"; }
fifo_epoch() { marked; mkfifo "$T/captools-source-date-epoch.txt"; }
fifo_cache() { mkdir -p "$T"; mkfifo "$T/CMakeCache.txt"; }
# The folder lies behind a link, in a component above it, to a user's folder.
behind_link() {
    user_folder
    mv "$place" "$work/user/real"
    ln -s real "$work/user/link"
    place=$work/user/link T=$work/user/link/${T##*/}
}
# The builds' place set so that the build folder is the release folder, or
# lies inside it (extra: that setting).
release_is_build() { extra=(CAPTOOLS_BUILD_DIR="$place"); }
build_in_release() { extra=(CAPTOOLS_BUILD_DIR="$T"); }
# Inside a marked packages/, a folder of the user's closed by its mode: root
# could enter it, anyone else could not.
closed_folder() {
    mkdir -p "$T/packages/private"
    echo >"$T/.captools-folder"
    echo >"$T/packages/.captools-folder"
    echo secret >"$T/packages/private/key.txt"
    chmod 000 "$T/packages/private"
}
# A build folder made by hand, cmake -S . -B T, before any script ran.
hand_made_build() {
    mkdir -p "$T"
    echo "CMAKE_HOME_DIRECTORY:INTERNAL=$checkout" >"$T/CMakeCache.txt"
    echo rules >"$T/build.ninja"
}
# A second run at once with another build folder (second: its settings).
other_build() { release; second=(CAPTOOLS_BUILD_DIR="$work/own/build-2"); }

# name | script | setting/folder | what T holds | outcome | what stderr says
#   T is the folder of that name in the place that the setting names (the
#     builds or the releases, see presets.sh)
#   refuse: non-zero exit, T and O as they were byte for byte, nothing built
#     or made, the message naming T and the setting
#   replace: exit 0, T a complete release of this run, nothing left beside
#   keep: non-zero exit (the build fails), T as it was
#   pass: exit 0
#   use: exit 0, T marked as the scripts' own
#   differ: non-zero exit, diffoscope's report kept in T
#   interrupt: the run killed at its first rm or mv, then its second...;
#     each time a complete release is left, in T or (between the two
#     renames of a swap) beside it; the next run, killed the same way, too;
#     and after either a whole run gives a complete release in T
#   together: two runs at once (the second with the row's second settings),
#     both exit 0, their builds one after the other, T complete after them
# A flag after the preparation: readonly (T's tree read-only), fail (the
# build fails), mount (mounts, pairs of folders, bind-mounted for the run),
# differ (the packages hold the path they were built at).
rows=(
    "user's packages/ as the deb build folder|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|user_packages|refuse|holds files, and no .captools-folder"
    "another project's build folder|build-windows.sh|CAPTOOLS_BUILD_DIR/windows|other_project|refuse|build folder of another source tree"
    "another project's cache in a marked folder|build-windows.sh|CAPTOOLS_BUILD_DIR/windows|marked_other_project|refuse|CMake cache belongs to another source tree"
    "user's folder as the arm64 build folder|build-arm64.sh|CAPTOOLS_BUILD_DIR/arm64|user_folder|refuse|holds files"
    "user's folder as the armhf build folder|build-armhf.sh|CAPTOOLS_BUILD_DIR/armhf|user_folder|refuse|holds files"
    "user's folder as the test run's release build folder|test.sh|CAPTOOLS_BUILD_DIR/release|user_folder|refuse|holds files"
    "another project's build folder as the Windows stage's, at the test run's start|test.sh|CAPTOOLS_BUILD_DIR/windows|other_project|refuse|build folder of another source tree"
    "user's folder as the big-endian stage's build folder|test-s390x.sh|CAPTOOLS_BUILD_DIR/s390x|user_folder|refuse|holds files"
    "user's folder as the benchmarks' build folder|bench.sh|CAPTOOLS_BUILD_DIR/bench|user_folder|refuse|holds files"
    "user's folder as the programs' build folder|run.sh|CAPTOOLS_BUILD_DIR/run|user_folder|refuse|holds files"
    ".log files as the reproducibility folder|check-reproducible.sh|CAPTOOLS_BUILD_DIR/repro|logs|refuse|holds files"
    "only a copy/ of the user's as the reproducibility folder|check-reproducible.sh|CAPTOOLS_BUILD_DIR/repro|nested_copy|refuse|holds files"
    "user's folder as the Windows release folder|build-windows.sh|CAPTOOLS_DIST_DIR/windows|user_folder|refuse|no list of them"
    "user's folder as the deb release folder|build-deb.sh|CAPTOOLS_DIST_DIR/deb|user_folder|refuse|no list of them"
    "user's folder as the arm64 release folder|build-arm64.sh|CAPTOOLS_DIST_DIR/arm64|user_folder|refuse|no list of them"
    "a release whose qt-source/ links to another tree|build-windows.sh|CAPTOOLS_DIST_DIR/windows|linked_qt_source|refuse|qt-source, a symbolic link"
    "a release folder that is a link|build-deb.sh|CAPTOOLS_DIST_DIR/deb|linked_release|refuse|symbolic link"
    "a user's file beside a release|build-deb.sh|CAPTOOLS_DIST_DIR/deb|user_file_beside|refuse|notes.txt, which its list"
    "a read-only release folder|build-deb.sh|CAPTOOLS_DIST_DIR/deb|own_release readonly|refuse|read-only"
    "a release interrupted while it was written|build-deb.sh|CAPTOOLS_DIST_DIR/deb|interrupted_seal|replace|"
    "a release interrupted while it was swapped in|build-arm64.sh|CAPTOOLS_DIST_DIR/arm64|interrupted_swap|replace|"
    "the previous Windows release|build-windows.sh|CAPTOOLS_DIST_DIR/windows|windows_release|replace|"
    "an empty folder as the deb release folder|build-deb.sh|CAPTOOLS_DIST_DIR/deb|empty|replace|"
    "a failed build with a release in place|build-deb.sh|CAPTOOLS_DIST_DIR/deb|own_release fail|keep|"
    "the reproducibility folder of a failed run|check-reproducible.sh|CAPTOOLS_BUILD_DIR/repro|own_folder|pass|"
    "packages that differ by the path they were built at|check-reproducible.sh|CAPTOOLS_BUILD_DIR/repro|empty differ|differ|"
    "a user's folder mounted inside packages/|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|mounted_packages mount|refuse|is a mount point"
    "a user's folder mounted inside the reproducibility folder|check-reproducible.sh|CAPTOOLS_BUILD_DIR/repro|mounted_copy mount|refuse|is a mount point"
    "a user's file named as a release's file and a blank|build-deb.sh|CAPTOOLS_DIST_DIR/deb|blank_name|refuse|SHA256SUMS\\ , which its list"
    "a user's file named as a tab and a release's file|build-deb.sh|CAPTOOLS_DIST_DIR/deb|tab_name|refuse|which its list"
    "a user's file named as two release files on two lines|build-deb.sh|CAPTOOLS_DIST_DIR/deb|line_break_name|refuse|line break"
    "a release killed at each rename and removal, twice|build-deb.sh|CAPTOOLS_DIST_DIR/deb|own_release|interrupt|"
    "two runs at once with the same folders|build-deb.sh|CAPTOOLS_DIST_DIR/deb|own_release|together|"
    "two runs at once with one release folder and two build folders|build-deb.sh|CAPTOOLS_DIST_DIR/deb|other_build|together|"
    "the release time's file a hard link to a user's file|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|linked_epoch|refuse|hard link"
    "the release time's file a FIFO|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|fifo_epoch|refuse|not a plain file"
    "a FIFO for the CMake cache of a folder not marked|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|fifo_cache|refuse|not a plain file"
    "a build folder behind a link to a user's folder|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|behind_link|refuse|symbolic link"
    "a release folder behind a link to a user's folder|build-deb.sh|CAPTOOLS_DIST_DIR/deb|behind_link|refuse|symbolic link"
    "the release folder the build folder too|build-deb.sh|CAPTOOLS_DIST_DIR/deb|release_is_build|refuse|also the release folder"
    "the build folder inside the release folder|build-deb.sh|CAPTOOLS_DIST_DIR/deb|build_in_release|refuse|lies inside"
    "a user's folder closed by its mode inside packages/|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|closed_folder|refuse|closed"
    "a build folder made by hand with cmake|build-deb.sh|CAPTOOLS_BUILD_DIR/deb|hand_made_build|use|"
)

# run_readonly DIR COMMAND...: runs COMMAND with DIR read-only even to root:
# a read-only bind mount in a mount namespace of its own when root (the
# permission bits do not stop root), the permission bits otherwise.
run_readonly() {
    local dir=$1
    shift
    if [ "$(id -u)" -ne 0 ]; then
        chmod -R a-w "$dir"
        "$@"
    else
        # shellcheck disable=SC2016
        unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' \
            - "$dir" "$@"
    fi
}
# run_mounted SOURCE TARGET COMMAND...: runs COMMAND with SOURCE mounted on
# TARGET, in a mount namespace of its own (as root of a user namespace of
# its own when not root), which nothing else sees.
mount_namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || mount_namespace+=(-r)
run_mounted() {
    # shellcheck disable=SC2016
    "${mount_namespace[@]}" bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' - "$@"
}
readonly_possible=yes
if [ "$(id -u)" -eq 0 ] && ! unshare -m true 2>/dev/null; then readonly_possible=no; fi
mount_possible=yes
"${mount_namespace[@]}" true 2>/dev/null || mount_possible=no

# complete DIR: DIR is a whole release: its list names exactly its files,
# whose sums match.
complete() {
    [ -f "$1/.captools-release" ] &&
        [ "$(cd "$1" && find . -type f ! -name .captools-release -printf '%P\n' | LC_ALL=C sort)" = \
            "$(cat "$1/.captools-release")" ] &&
        (cd "$1" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1)
}
# killed_at STEP COMMAND...: runs COMMAND, a process group of its own, killed
# at its STEP-th rm or mv; fails when it was not.
killed_at() {
    local step=$1 status=0
    shift
    rm -f "$work/kill-count"
    status=$(KILL_AT=$step KILL_COUNT=$work/kill-count KILL_UNDER=$work/user PATH=$killbin:$PATH \
        setsid -w "$@" >/dev/null 2>&1; echo $?)
    [ "$status" -eq 137 ]
}
# left_ok: after a kill, a complete release is on disk, in T or beside it,
# and T and the folders beside it are each missing, empty or held by their
# list, so the next run takes them for its own.
left_ok() {
    local dir
    complete "$T" || complete "$T.captools-old" || return
    for dir in "$T" "$T.captools-new" "$T.captools-old"; do
        [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] ||
            { [ -f "$dir/.captools-release" ] &&
                [ -z "$(cd "$dir" && find . -type f ! -name .captools-release -printf '%P\n' |
                    grep -vxF -f .captools-release)" ]; } || return
    done
}
# interrupted COMMAND...: the interrupt outcome.
interrupted() {
    local first second
    for ((first = 1; ; first++)); do
        rm -rf "$work/user" "$work/own"
        mkdir -p "$work/user"
        "$prepare"
        killed_at "$first" "$@" || break
        left_ok || { fail "$name: after kill $first: $(ls -A "$work/user"/*)"; return; }
        # Killed with nothing beside T, the next run starts as this one did.
        [ -e "$T.captools-old" ] || [ -e "$T.captools-new" ] || continue
        rm -rf "$work/saved" && cp -a "$work/user" "$work/saved"
        for ((second = 1; ; second++)); do
            rm -rf "$work/user" && cp -a "$work/saved" "$work/user"
            killed_at "$second" "$@" || break
            left_ok || { fail "$name: after kills $first and $second: $(ls -A "$work/user"/*)"; return; }
        done
        rm -rf "$work/user" && cp -a "$work/saved" "$work/user"
        "$@" >/dev/null 2>"$work/err" || { fail "$name: after kill $first, the next run failed: $(cat "$work/err")"; return; }
        complete "$T" && [ ! -e "$T.captools-old" ] && [ ! -e "$T.captools-new" ] ||
            fail "$name: after kill $first, the next run left no complete release alone"
    done
    [ "$first" -gt 3 ] || fail "$name: the run was killed at only $((first - 1)) steps"
}
# together COMMAND...: the together outcome.
together() {
    local one=0 two=0
    SLOW_BUILD=1 "$@" >/dev/null 2>"$work/err1" &
    local pid=$!
    SLOW_BUILD=1 "${@:1:${#@}-2}" "${second[@]}" "${@: -2}" >/dev/null 2>"$work/err2" || two=$?
    wait "$pid" || one=$?
    [ "$one" -eq 0 ] && [ "$two" -eq 0 ] || fail "$name: a run failed: $(cat "$work/err1" "$work/err2")"
    awk '$1 == "build" && ++open > 1 { exit 1 } $1 == "built" { open-- }' "$calls" ||
        fail "$name: the two builds ran at once: $(cat "$calls")"
    grep -q 'another run is using' "$work/err1" "$work/err2" || fail "$name: neither run said that it waited"
    complete "$T" && [ ! -e "$T.captools-old" ] && [ ! -e "$T.captools-new" ] ||
        fail "$name: no complete release alone in $T afterwards"
}

case_number=0
for row in "${rows[@]}"; do
    IFS='|' read -r name script folder prepare outcome message <<<"$row"
    setting=${folder%%/*}
    case_number=$((case_number + 1))
    read -r prepare flag <<<"$prepare"
    if [ "$flag" = readonly ] && [ "$readonly_possible" = no ]; then
        echo "SKIP $name: root cannot make a folder read-only here (no mount namespace)"
        continue
    fi
    if [ "$flag" = mount ] && [ "$mount_possible" = no ]; then
        echo "SKIP $name: no mount namespace here"
        continue
    fi
    work=$scratch/case-$case_number
    failures_before=$failures
    place=$work/user/place
    T=$place/${folder#*/} O=$work/user/other
    extra=() second=() mounts=()
    mkdir -p "$place"
    "$prepare"
    # Every other folder a script might use is one of the row's own.
    own=$work/own
    settings=(CAPTOOLS_BUILD_DIR="$own/build" CAPTOOLS_DIST_DIR="$own/dist" "$setting=$place" "${extra[@]}")
    [ "$flag" != fail ] || settings+=(FAIL_BUILD=1)
    [ "$flag" != differ ] || settings+=(PACKAGES_DIFFER=1)
    before=$(snapshot "$work/user")
    rm -f "$calls"
    # A run that hangs fails.
    command=(timeout 60 env "${settings[@]}" bash "$checkout/scripts/$script")
    status=0
    case $outcome in
    interrupt)
        interrupted "${command[@]}"
        [ "$failures" -ne "$failures_before" ] || echo "ok: $name ($outcome)"
        continue
        ;;
    together)
        together "${command[@]}"
        [ "$failures" -ne "$failures_before" ] || echo "ok: $name ($outcome)"
        continue
        ;;
    esac
    if [ "$flag" = readonly ]; then
        run_readonly "$work/user" "${command[@]}" >"$work/out" 2>"$work/err" || status=$?
        chmod -R u+w "$work/user"
    elif [ "$flag" = mount ]; then
        run_mounted "${mounts[@]}" "${command[@]}" >"$work/out" 2>"$work/err" || status=$?
    else
        "${command[@]}" >"$work/out" 2>"$work/err" || status=$?
    fi
    err=$(cat "$work/err")
    case $outcome in
    refuse | keep)
        [ "$status" -ne 0 ] || fail "$name: $script exited 0"
        [ "$(snapshot "$work/user")" = "$before" ] || fail "$name: $script changed the user's files"
        ;;&
    refuse)
        ! grep -qvE '^setup ' "$calls" 2>/dev/null || fail "$name: $script built before refusing: $(cat "$calls")"
        [ ! -e "$own" ] || fail "$name: $script made folders before refusing: $(ls "$own")"
        [[ $err == *"$T"* && $err == *"$setting"* && $err == *"$message"* ]] ||
            fail "$name: the refusal does not say [$T], [$setting] and [$message]: $err"
        ;;
    keep) grep -q '^build ' "$calls" || fail "$name: the stand-in build did not run" ;;
    pass) [ "$status" -eq 0 ] || fail "$name: $script failed: $err $(tail -n 3 "$work/out")" ;;
    differ)
        [ "$status" -ne 0 ] || fail "$name: $script exited 0"
        [ -s "$T/store/experiment-1.diffoscope.out" ] && grep -q 'the two builds differ' "$work/out" ||
            fail "$name: no report of the difference: $(tail -n 5 "$work/out")"
        ;;
    use)
        [ "$status" -eq 0 ] || fail "$name: $script failed: $err"
        [ -f "$T/.captools-folder" ] || fail "$name: $T was not marked"
        ;;
    replace)
        if [ "$status" -ne 0 ]; then
            fail "$name: $script failed: $err"
            continue
        fi
        listed=$(cd "$T" && find . -type f ! -name .captools-release -printf '%P\n' | LC_ALL=C sort)
        [ "$listed" = "$(cat "$T/.captools-release")" ] || fail "$name: the list does not name the files: $listed"
        (cd "$T" && sha256sum --quiet -c SHA256SUMS) || fail "$name: SHA256SUMS does not match"
        ! grep -q ' old$' "$T"/captools* || fail "$name: the previous release's files are left"
        [ ! -e "$T.captools-new" ] && [ ! -e "$T.captools-old" ] || fail "$name: a folder is left beside $T"
        ;;
    esac
    [ "$failures" -ne "$failures_before" ] || echo "ok: $name ($outcome)"
done

# An own build folder and release folder are reused by a second run.
env CAPTOOLS_BUILD_DIR="$scratch/again/build" CAPTOOLS_DIST_DIR="$scratch/again/dist" \
    bash "$checkout/scripts/build-deb.sh" >/dev/null 2>&1 || fail "a first run into new folders failed"
echo mine >"$scratch/again/build/deb/packages-notes.txt"
env CAPTOOLS_BUILD_DIR="$scratch/again/build" CAPTOOLS_DIST_DIR="$scratch/again/dist" \
    bash "$checkout/scripts/build-deb.sh" >/dev/null 2>"$scratch/err" ||
    fail "a second run refused its own folders: $(cat "$scratch/err")"

# ---- A missing program is named. PATH holds every program of this machine
# (and the stand-ins) but the one.
path_without() { # path_without NAME: prints such a PATH
    local dir=$scratch/without-$1 folder
    mkdir -p "$dir"
    # The first folder's program of a name wins, as in PATH.
    for folder in /sbin /usr/sbin /bin /usr/bin /usr/local/bin "$bin"; do
        [ -d "$folder" ] && find "$folder/" -mindepth 1 -maxdepth 1 -exec ln -sf -t "$dir" {} +
    done
    rm -f "$dir/$1"
    echo "$dir"
}
# program | command | what stderr says
messages=(
    "git|env -u SOURCE_DATE_EPOCH bash $checkout/scripts/build-deb.sh|git is not installed"
    "makensis|bash $checkout/scripts/build-windows.sh|makensis is not installed"
    "reprotest|bash $checkout/scripts/check-reproducible.sh|reprotest is not installed"
    "dpkg-shlibdeps|bash $checkout/scripts/build-deb.sh|dpkg-shlibdeps is not installed"
    "Xvfb|bash -c 'source $here/xvfb.sh && xvfb_start'|Xvfb is not installed"
)
for row in "${messages[@]}"; do
    IFS='|' read -r program command message <<<"$row"
    if (cd "$scratch" && PATH=$(path_without "$program") \
        CAPTOOLS_BUILD_DIR="$scratch/m/$program" CAPTOOLS_DIST_DIR="$scratch/m/$program-dist" \
        eval "$command") >/dev/null 2>"$scratch/err"; then
        fail "without $program, [$command] succeeded"
    fi
    grep -qF "$message" "$scratch/err" || fail "without $program, the message is: $(cat "$scratch/err")"
    if grep -q 'not a git checkout\|command not found' "$scratch/err"; then
        fail "without $program, a misleading message: $(cat "$scratch/err")"
    elif grep -qF "$message" "$scratch/err"; then
        echo "ok: without $program: $(grep -F "$message" "$scratch/err")"
    fi
done

# ---- The wine prefix follows the same rule.
wine_calls=$scratch/wine-calls
fake_wine() {
    echo "$*" >>"$wine_calls"
    mkdir -p "$WINEPREFIX/drive_c"
}
wine=(fake_wine)
wineserver=true
wine_ran() {
    [ -s "$wine_calls" ]
}

# A folder of someone else's: refused, untouched, nothing written beside it,
# and wine never started.
foreign=$scratch/wine/users-prefix
mkdir -p "$foreign/drive_c/users"
echo settings >"$foreign/user.reg"
before=$(snapshot "$scratch/wine")
if (prepare_wine_prefix "$foreign") 2>"$scratch/err"; then
    fail "a foreign folder was taken as a prefix"
fi
grep -q "$foreign.*CAPTOOLS_WINEPREFIX" "$scratch/err" || fail "the refusal does not name the folder: $(cat "$scratch/err")"
[ "$(snapshot "$scratch/wine")" = "$before" ] || fail "the foreign folder, or one beside it, was changed"
! wine_ran || fail "wine ran for a foreign folder"

# A file where the prefix would go is refused the same way.
echo notes >"$scratch/file"
if (prepare_wine_prefix "$scratch/file") 2>/dev/null; then fail "a file was taken as a prefix"; fi
[ "$(cat "$scratch/file")" = notes ] || fail "the file was changed"

# A missing folder and an empty one become prefixes.
for prefix in "$scratch/new" "$scratch/empty"; do
    [ "$prefix" = "$scratch/new" ] || mkdir "$prefix"
    rm -f "$wine_calls"
    (prepare_wine_prefix "$prefix") || fail "$prefix was not made a prefix"
    wine_ran || fail "wine did not run for $prefix"
    [ -f "$prefix/captools-ready" ] || fail "$prefix has no ready marker"
done

# A ready prefix is reused as it is.
rm -f "$wine_calls"
echo kept >"$scratch/new/drive_c/kept"
(prepare_wine_prefix "$scratch/new") || fail "a ready prefix was refused"
! wine_ran || fail "wine ran again for a ready prefix"
[ -f "$scratch/new/drive_c/kept" ] || fail "a ready prefix lost a file"

# A prefix that a run started and did not finish is made anew.
half=$scratch/half
mkdir -p "$half/drive_c"
echo >"$half/.captools-folder"
touch "$half/drive_c/stale"
rm -f "$wine_calls"
(prepare_wine_prefix "$half") || fail "a half-made prefix was refused"
wine_ran || fail "wine did not run for a half-made prefix"
[ ! -e "$half/drive_c/stale" ] || fail "a half-made prefix was not made anew"
[ -f "$half/captools-ready" ] || fail "the remade prefix has no ready marker"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "foreign folders refused before any build and untouched; own ones made, reused or replaced;" \
    "missing programs named"
