#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (arm64) on this Debian
# machine, against Debian's own arm64 Qt installed beside the machine's, and
# writes dist-arm64/: the Debian package, whose dependencies dpkg-shlibdeps
# finds in the arm64 libraries' symbols files, dated like every release by
# the last commit (scripts/release.sh), with its SHA256SUMS.
#   CAPTOOLS_ARM64_BUILD_DIR     the build folder (default build-arm64)
#   CAPTOOLS_ARM64_DIST_DIR      the release folder (default dist-arm64)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
# An earlier run's packages/ (in the build folder) and release folder are
# replaced; one that holds anything else stops the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-dirs.sh
source scripts/release.sh # dated by the last commit, like the other releases
bash scripts/setup.sh arm64

build=${CAPTOOLS_ARM64_BUILD_DIR:-build-arm64}
dist=${CAPTOOLS_ARM64_DIST_DIR:-dist-arm64}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
package='captools_*_arm64.deb'
# CPack's own staging folder and the package.
fresh_dir "$build/packages" _CPack_Packages "$package"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"

release_folder_clear "$dist"
cp "$build"/packages/$package "$dist"/
release_folder_seal "$dist"
