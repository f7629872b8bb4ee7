#!/usr/bin/env bash
# Builds both programs for 64-bit Windows on this Debian machine and writes
# dist/: the portable zip, the installer, and the exact Debian source of the
# Qt they ship, with the toolchain file and configure line it was built with,
# and their SHA256SUMS. The packages are reproducible (see release.sh).
# The first run builds that Qt (about 5 minutes on 15 cores, 18 on 2) into
# a cache outside the checkout; later runs reuse it.
#   CAPTOOLS_CACHE               the Qt cache (default ~/.cache/captools)
#   CAPTOOLS_WINDOWS_BUILD_DIR   the build folder (default build-windows)
#   CAPTOOLS_WINDOWS_DIST_DIR    the release folder (default dist; the test
#                                run packs into one of its own)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
# The build and release folders must be missing, empty or ones these scripts
# made (see own-dirs.sh); any other stops the run before it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh

build=${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}
dist=${CAPTOOLS_WINDOWS_DIST_DIR:-dist}
release_check "$dist" CAPTOOLS_WINDOWS_DIST_DIR
own_build_dir_check "$build" CAPTOOLS_WINDOWS_BUILD_DIR
own_dir_check "$build/packages" CAPTOOLS_WINDOWS_BUILD_DIR
own_build_dir "$build" CAPTOOLS_WINDOWS_BUILD_DIR
bash scripts/setup.sh windows
command -v makensis >/dev/null ||
    { echo "build-windows.sh: makensis is not installed (Debian package nsis)" >&2; exit 1; }

qt=$(bash scripts/windows-qt.sh)
# CMake keeps the toolchain of a folder's first configuring, so a folder of
# this checkout made with another Qt is configured afresh, and ships the Qt
# of qt-source/.
qt_record=$build/captools-windows-qt.txt
fresh=()
if [ -f "$build/CMakeCache.txt" ] && { [ ! -f "$qt_record" ] || [ "$(<"$qt_record")" != "$qt" ]; }; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
echo "$qt" | own_write "$qt_record"
release_build "$build"
own_dir_empty "$build/packages" CAPTOOLS_WINDOWS_BUILD_DIR
(cd "$build" && cpack)

release_add . "$build"/packages/captools-*-win64.zip "$build"/packages/captools-*-win64.exe
release_add qt-source "$qt"/source/* "$qt/mingw-w64-x86_64.cmake" "$qt/configure-line.txt"
release_write "$dist" CAPTOOLS_WINDOWS_DIST_DIR
