#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (arm64) on this Debian
# machine, against Debian's own arm64 Qt installed beside the machine's, and
# writes dist-arm64/: the Debian package, whose dependencies dpkg-shlibdeps
# finds in the arm64 libraries' symbols files, dated like every release by
# the last commit (scripts/release.sh), with its SHA256SUMS.
#   CAPTOOLS_ARM64_BUILD_DIR     the build folder (default build-arm64)
#   CAPTOOLS_ARM64_DIST_DIR      the release folder (default dist-arm64)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
# The build folder, its packages/ and the release folder must be missing,
# empty or ones these scripts made (see own-dirs.sh); any other stops the run
# before it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh # dated by the last commit, like the other releases

build=${CAPTOOLS_ARM64_BUILD_DIR:-build-arm64}
dist=${CAPTOOLS_ARM64_DIST_DIR:-dist-arm64}
release_check "$dist" CAPTOOLS_ARM64_DIST_DIR
own_build_dir "$build" CAPTOOLS_ARM64_BUILD_DIR
own_dir_check "$build/packages" CAPTOOLS_ARM64_BUILD_DIR
bash scripts/setup.sh arm64
command -v dpkg-shlibdeps >/dev/null ||
    { echo "build-arm64.sh: dpkg-shlibdeps is not installed (Debian package dpkg-dev)" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
own_dir_empty "$build/packages" CAPTOOLS_ARM64_BUILD_DIR
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"

release_add . "$build"/packages/captools_*_arm64.deb
release_write "$dist" CAPTOOLS_ARM64_DIST_DIR
