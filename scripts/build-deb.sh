#!/usr/bin/env bash
# Builds the Debian package of both programs for this machine and writes
# dist-deb/: the package and its SHA256SUMS. The package is reproducible
# (see release.sh).
#   CAPTOOLS_DEB_BUILD_DIR   the build folder (default build-deb)
#   CAPTOOLS_DEB_DIST_DIR    the release folder (default dist-deb)
# Each must be missing, empty or one these scripts made (see own-dirs.sh);
# any other stops the run before it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh

build=${CAPTOOLS_DEB_BUILD_DIR:-build-deb}
dist=${CAPTOOLS_DEB_DIST_DIR:-dist-deb}
release_check "$dist" CAPTOOLS_DEB_DIST_DIR
own_build_dir_check "$build" CAPTOOLS_DEB_BUILD_DIR
own_dir_check "$build/packages" CAPTOOLS_DEB_BUILD_DIR
own_build_dir "$build" CAPTOOLS_DEB_BUILD_DIR
bash scripts/setup.sh
command -v dpkg-shlibdeps >/dev/null ||
    { echo "build-deb.sh: dpkg-shlibdeps is not installed (Debian package dpkg-dev)" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAPTOOLS_BUILD_TESTS=OFF
release_build "$build"
own_dir_empty "$build/packages" CAPTOOLS_DEB_BUILD_DIR
(cd "$build" && cpack -G DEB -B "$PWD/packages")

release_add . "$build"/packages/captools_*.deb
release_write "$dist" CAPTOOLS_DEB_DIST_DIR
