#!/usr/bin/env bash
# Builds both programs for 64-bit Windows on this Debian machine and writes
# dist/: the portable zip, the installer, and the exact Debian source of the
# Qt they ship, with the toolchain file and configure line it was built with.
# The first run builds that Qt (about 5 minutes on 15 cores, 15 on 2) into
# a cache outside the checkout; later runs reuse it.
#   CAPTOOLS_CACHE               the Qt cache (default ~/.cache/captools)
#   CAPTOOLS_WINDOWS_BUILD_DIR   the build folder (default build-windows)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh windows

qt=$(bash scripts/windows-qt.sh)
build=${CAPTOOLS_WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$build" --parallel "$(nproc)"
rm -rf "$build/packages"
(cd "$build" && cpack)

rm -rf dist
mkdir -p dist/qt-source
cp "$build"/packages/captools-*-win64.zip "$build"/packages/captools-*-win64.exe dist/
cp "$qt"/source/* "$qt/mingw-w64-x86_64.cmake" "$qt/configure-line.txt" dist/qt-source/
(cd dist && find . -type f ! -name SHA256SUMS -printf '%P\n' | sort | xargs sha256sum >SHA256SUMS)
echo "build-windows: dist/ holds:"
(cd dist && find . -type f -printf '  %P\n' | sort)
