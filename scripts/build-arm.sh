#!/usr/bin/env bash
# Cross-builds both programs for ARM Linux on this Debian machine, against
# Debian's own Qt of that architecture installed beside the machine's, and
# writes the release folder: the Debian package, whose dependencies
# dpkg-shlibdeps finds in that architecture's libraries' symbols files,
# dated like every release by the last commit (scripts/release.sh), with its
# SHA256SUMS.
#   build-arm.sh ARCH   arm64 (64-bit ARM) or armhf (32-bit ARMv7, hard float)
# scripts/build-arm64.sh and scripts/build-armhf.sh name the architecture.
#   CAPTOOLS_ARM64_BUILD_DIR, CAPTOOLS_ARMHF_BUILD_DIR
#                                the build folder (default build-ARCH)
#   CAPTOOLS_ARM64_DIST_DIR, CAPTOOLS_ARMHF_DIST_DIR
#                                the release folder (default dist-ARCH)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
# An earlier run's packages/ (in the build folder) and release folder are
# replaced; one that holds anything else stops the build.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-}
case $arch in
    arm64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    *)
        echo "usage: $0 arm64|armhf" >&2
        exit 2
        ;;
esac
source scripts/own-dirs.sh
source scripts/release.sh # dated by the last commit, like the other releases
bash scripts/setup.sh "$arch"

setting=CAPTOOLS_${arch^^}
build_setting=${setting}_BUILD_DIR dist_setting=${setting}_DIST_DIR
build=${!build_setting:-build-$arch}
dist=${!dist_setting:-dist-$arch}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triplet.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
package="captools_*_$arch.deb"
# CPack's own staging folder and the package.
fresh_dir "$build/packages" _CPack_Packages "$package"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"

release_folder_clear "$dist"
cp "$build"/packages/$package "$dist"/
release_folder_seal "$dist"
