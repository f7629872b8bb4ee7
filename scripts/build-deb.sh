#!/usr/bin/env bash
# Builds the Debian package of both programs for this machine and writes
# dist-deb/: the package and its SHA256SUMS. The package is reproducible
# (see release.sh).
#   CAPTOOLS_DEB_BUILD_DIR   the build folder (default build-deb)
#   CAPTOOLS_DEB_DIST_DIR    the release folder (default dist-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh
bash scripts/setup.sh

build=${CAPTOOLS_DEB_BUILD_DIR:-build-deb}
dist=${CAPTOOLS_DEB_DIST_DIR:-dist-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAPTOOLS_BUILD_TESTS=OFF
release_build "$build"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$PWD/packages")

release_folder_clear "$dist"
cp "$build"/packages/captools_*.deb "$dist/"
release_folder_seal "$dist"
