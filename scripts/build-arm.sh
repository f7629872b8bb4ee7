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
# The build folder, its packages/ and the release folder must be missing,
# empty or ones these scripts made (see own-dirs.sh); any other stops the run
# before it builds.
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
source scripts/release.sh # dated by the last commit, like the other releases

setting=CAPTOOLS_${arch^^}
build_setting=${setting}_BUILD_DIR dist_setting=${setting}_DIST_DIR
build=${!build_setting:-build-$arch}
dist=${!dist_setting:-dist-$arch}
release_check "$dist" "$dist_setting"
own_build_dir_check "$build" "$build_setting"
own_dir_check "$build/packages" "$build_setting"
own_build_dir "$build" "$build_setting"
bash scripts/setup.sh "$arch"
command -v dpkg-shlibdeps >/dev/null ||
    { echo "${0##*/}: dpkg-shlibdeps is not installed (Debian package dpkg-dev)" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triplet.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
own_dir_empty "$build/packages" "$build_setting"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"

release_add . "$build"/packages/captools_*_"$arch".deb
release_write "$dist" "$dist_setting"
