#!/usr/bin/env bash
# The scripts write into, empty or replace only folders of their own (see
# own-dirs.sh). The release scripts and the reproducibility check run here
# for real, in a copy of the scripts whose builds are stand-ins (cmake,
# cpack, setup.sh and windows-qt.sh record each call and write small files),
# and wine is a stand-in too, so this runs in seconds on any machine. Each
# row of the table points one setting at a folder, and says what the script
# must do: refuse it before anything is built, leaving every byte as it was,
# and name the folder, the setting and the reason; or replace a folder of
# its own. Then the messages that name a missing program. Its scratch folder
# is made in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/wine-env.sh"
scratch=$(mktemp -d "$PWD/own-dirs.XXXXXX")
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# snapshot DIR: every path below DIR with its type, mode, size, link target
# and content.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %s %l\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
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
# (FAIL_BUILD=1).
cat >"$bin/cmake" <<EOF
#!/usr/bin/env bash
build=
while [ \$# -gt 0 ]; do
    case \$1 in
    --build) echo "build \$2" >>"$calls"; [ "\${FAIL_BUILD:-}" != 1 ] || exit 1; exit 0 ;;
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
done
EOF
for program in makensis dpkg-shlibdeps; do printf '#!/bin/sh\n' >"$bin/$program"; done
chmod +x "$bin"/*
(cd "$checkout" && git init -q && git add -A)
# The release's time and version, which release.sh would otherwise ask git
# and the version module (not the cmake above) for.
export PATH=$bin:$PATH SOURCE_DATE_EPOCH=1700000000 CAPTOOLS_VERSION=1.0.0
unset CAPTOOLS_WINDOWS_BUILD_DIR CAPTOOLS_WINDOWS_DIST_DIR CAPTOOLS_DEB_BUILD_DIR CAPTOOLS_DEB_DIST_DIR \
    CAPTOOLS_ARM64_BUILD_DIR CAPTOOLS_ARM64_DIST_DIR CAPTOOLS_ARMHF_BUILD_DIR CAPTOOLS_ARMHF_DIST_DIR \
    CAPTOOLS_REPRO_BUILD_DIR CAPTOOLS_FUZZ_BUILD_DIR CAPTOOLS_ASAN_BUILD_DIR CAPTOOLS_BUILD_DIR \
    CAPTOOLS_S390X_BUILD_DIR CAPTOOLS_BENCH_BUILD_DIR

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

# name | script | setting | what T holds | outcome | what stderr says
#   refuse: non-zero exit, T and O as they were byte for byte, nothing built
#     or made, the message naming T and the setting
#   replace: exit 0, T a complete release of this run, nothing left beside
#   keep: non-zero exit (the build fails), T as it was
#   pass: exit 0
rows=(
    "user's packages/ as the deb build folder|build-deb.sh|CAPTOOLS_DEB_BUILD_DIR|user_packages|refuse|holds files, and no .captools-folder"
    "another project's build folder|build-windows.sh|CAPTOOLS_WINDOWS_BUILD_DIR|other_project|refuse|build folder of another source tree"
    "another project's cache in a marked folder|build-windows.sh|CAPTOOLS_WINDOWS_BUILD_DIR|marked_other_project|refuse|CMake cache belongs to another source tree"
    "user's folder as the arm64 build folder|build-arm64.sh|CAPTOOLS_ARM64_BUILD_DIR|user_folder|refuse|holds files"
    "user's folder as the armhf build folder|build-armhf.sh|CAPTOOLS_ARMHF_BUILD_DIR|user_folder|refuse|holds files"
    "user's folder as the test run's build folder|test.sh|CAPTOOLS_BUILD_DIR|user_folder|refuse|holds files"
    "another project's build folder as the Windows stage's, at the test run's start|test.sh|CAPTOOLS_WINDOWS_BUILD_DIR|other_project|refuse|build folder of another source tree"
    "user's folder as the big-endian stage's build folder|test-s390x.sh|CAPTOOLS_S390X_BUILD_DIR|user_folder|refuse|holds files"
    "user's folder as the benchmarks' build folder|bench.sh|CAPTOOLS_BENCH_BUILD_DIR|user_folder|refuse|holds files"
    "user's folder as the programs' build folder|run.sh|CAPTOOLS_BUILD_DIR|user_folder|refuse|holds files"
    ".log files as the reproducibility folder|check-reproducible.sh|CAPTOOLS_REPRO_BUILD_DIR|logs|refuse|holds files"
    "only a copy/ of the user's as the reproducibility folder|check-reproducible.sh|CAPTOOLS_REPRO_BUILD_DIR|nested_copy|refuse|holds files"
    "user's folder as the Windows release folder|build-windows.sh|CAPTOOLS_WINDOWS_DIST_DIR|user_folder|refuse|no list of them"
    "user's folder as the deb release folder|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|user_folder|refuse|no list of them"
    "user's folder as the arm64 release folder|build-arm64.sh|CAPTOOLS_ARM64_DIST_DIR|user_folder|refuse|no list of them"
    "a release whose qt-source/ links to another tree|build-windows.sh|CAPTOOLS_WINDOWS_DIST_DIR|linked_qt_source|refuse|qt-source, a symbolic link"
    "a release folder that is a link|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|linked_release|refuse|symbolic link"
    "a user's file beside a release|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|user_file_beside|refuse|notes.txt, which its list"
    "a read-only release folder|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|own_release readonly|refuse|read-only"
    "a release interrupted while it was written|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|interrupted_seal|replace|"
    "a release interrupted while it was swapped in|build-arm64.sh|CAPTOOLS_ARM64_DIST_DIR|interrupted_swap|replace|"
    "the previous Windows release|build-windows.sh|CAPTOOLS_WINDOWS_DIST_DIR|windows_release|replace|"
    "an empty folder as the deb release folder|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|empty|replace|"
    "a failed build with a release in place|build-deb.sh|CAPTOOLS_DEB_DIST_DIR|own_release fail|keep|"
    "the reproducibility folder of a failed run|check-reproducible.sh|CAPTOOLS_REPRO_BUILD_DIR|own_folder|pass|"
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
readonly_possible=yes
if [ "$(id -u)" -eq 0 ] && ! unshare -m true 2>/dev/null; then readonly_possible=no; fi

case_number=0
for row in "${rows[@]}"; do
    IFS='|' read -r name script setting prepare outcome message <<<"$row"
    case_number=$((case_number + 1))
    read -r prepare flag <<<"$prepare"
    if [ "$flag" = readonly ] && [ "$readonly_possible" = no ]; then
        echo "SKIP $name: root cannot make a folder read-only here (no mount namespace)"
        continue
    fi
    work=$scratch/case-$case_number
    failures_before=$failures
    T=$work/user/target O=$work/user/other
    mkdir -p "$work/user"
    "$prepare"
    # Every other folder a script might use is one of the row's own.
    own=$work/own
    settings=(CAPTOOLS_WINDOWS_BUILD_DIR="$own/windows-build" CAPTOOLS_WINDOWS_DIST_DIR="$own/windows-dist"
        CAPTOOLS_DEB_BUILD_DIR="$own/deb-build" CAPTOOLS_DEB_DIST_DIR="$own/deb-dist"
        CAPTOOLS_ARM64_BUILD_DIR="$own/arm64-build" CAPTOOLS_ARM64_DIST_DIR="$own/arm64-dist"
        CAPTOOLS_ARMHF_BUILD_DIR="$own/armhf-build" CAPTOOLS_ARMHF_DIST_DIR="$own/armhf-dist"
        CAPTOOLS_REPRO_BUILD_DIR="$own/repro" "$setting=$T")
    [ "$flag" != fail ] || settings+=(FAIL_BUILD=1)
    before=$(snapshot "$work/user")
    rm -f "$calls"
    command=(env "${settings[@]}" bash "$checkout/scripts/$script")
    status=0
    if [ "$flag" = readonly ]; then
        run_readonly "$work/user" "${command[@]}" >"$work/out" 2>"$work/err" || status=$?
        chmod -R u+w "$work/user"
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
env CAPTOOLS_DEB_BUILD_DIR="$scratch/again/build" CAPTOOLS_DEB_DIST_DIR="$scratch/again/dist" \
    bash "$checkout/scripts/build-deb.sh" >/dev/null 2>&1 || fail "a first run into new folders failed"
echo mine >"$scratch/again/build/packages-notes.txt"
env CAPTOOLS_DEB_BUILD_DIR="$scratch/again/build" CAPTOOLS_DEB_DIST_DIR="$scratch/again/dist" \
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
    "dpkg-shlibdeps|bash $checkout/scripts/build-deb.sh|dpkg-shlibdeps is not installed"
    "Xvfb|bash -c 'source $here/xvfb.sh && xvfb_start'|Xvfb is not installed"
)
for row in "${messages[@]}"; do
    IFS='|' read -r program command message <<<"$row"
    if (cd "$scratch" && PATH=$(path_without "$program") \
        CAPTOOLS_DEB_BUILD_DIR="$scratch/m/$program" CAPTOOLS_DEB_DIST_DIR="$scratch/m/$program-dist" \
        CAPTOOLS_WINDOWS_BUILD_DIR="$scratch/m/$program-w" CAPTOOLS_WINDOWS_DIST_DIR="$scratch/m/$program-wd" \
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
