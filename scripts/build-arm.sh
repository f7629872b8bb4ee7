#!/usr/bin/env bash
# Cross-builds both programs for ARM Linux on this Debian machine, against
# Debian's own Qt of that architecture installed beside the machine's, and
# writes the release folder ARCH/ (CAPTOOLS_DIST_DIR, default dist): the
# Debian package, whose dependencies dpkg-shlibdeps finds in that
# architecture's libraries' symbols files, dated like every release by the
# last commit (scripts/release.sh), with its SHA256SUMS.
#   build-arm.sh ARCH   arm64 (64-bit ARM) or armhf (32-bit ARMv7, hard float)
# scripts/build-arm64.sh and scripts/build-armhf.sh name the architecture.
# It builds in the ARCH preset's folder; the settings are presets.sh's, and
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-}
case $arch in
    arm64 | armhf) ;;
    *)
        echo "usage: $0 arm64|armhf" >&2
        exit 2
        ;;
esac
source scripts/release.sh # dated by the last commit, like the other releases
source scripts/presets.sh

release_folders "$arch"
bash scripts/setup.sh "$arch"
command -v dpkg-shlibdeps >/dev/null ||
    { echo "${0##*/}: dpkg-shlibdeps is not installed (Debian package dpkg-dev)" >&2; exit 1; }

preset_configure "$arch" -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
preset_pack "$arch"

release_add . "$build"/packages/captools_*_"$arch".deb
release_write "$dist" CAPTOOLS_DIST_DIR
