#!/usr/bin/env bash
# Builds both programs for 64-bit Windows on this Debian machine and writes
# dist/: the portable zip, the installer, and the exact Debian source of the
# Qt they ship, with the toolchain file and configure line it was built with,
# and their SHA256SUMS. The packages are reproducible (see release.sh).
# The first run builds that Qt (about 5 minutes on 15 cores, 15 on 2) into
# a cache outside the checkout; later runs reuse it.
#   CAPTOOLS_CACHE               the Qt cache (default ~/.cache/captools)
#   CAPTOOLS_WINDOWS_BUILD_DIR   the build folder (default build-windows)
#   CAPTOOLS_WINDOWS_DIST_DIR    the release folder (default dist; the test
#                                run packs into one of its own)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh
bash scripts/setup.sh windows

qt=$(bash scripts/windows-qt.sh)
build=${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}
dist=${CAPTOOLS_WINDOWS_DIST_DIR:-dist}
# CMake keeps the toolchain of a folder's first configuring, so a folder made
# with another Qt is configured afresh, and ships the Qt of qt-source/.
qt_record=$build/captools-windows-qt.txt
fresh=()
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$qt_record" 2>/dev/null)" != "$qt" ]; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
echo "$qt" >"$qt_record"
release_build "$build"
rm -rf "$build/packages"
(cd "$build" && cpack)

release_folder_clear "$dist"
mkdir -p "$dist/qt-source"
cp "$build"/packages/captools-*-win64.zip "$build"/packages/captools-*-win64.exe "$dist/"
cp "$qt"/source/* "$qt/mingw-w64-x86_64.cmake" "$qt/configure-line.txt" "$dist/qt-source/"
release_folder_seal "$dist"
