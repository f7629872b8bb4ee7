#!/usr/bin/env bash
# Builds the Debian package of both programs for this machine and writes
# the release folder deb/ (CAPTOOLS_DIST_DIR, default dist): the package and
# its SHA256SUMS. The package is reproducible (see release.sh). It builds in
# the deb preset's folder; the settings are presets.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh
source scripts/presets.sh

release_folders deb
bash scripts/setup.sh
command -v dpkg-shlibdeps >/dev/null ||
    { echo "build-deb.sh: dpkg-shlibdeps is not installed (Debian package dpkg-dev)" >&2; exit 1; }

preset_configure deb
release_build "$build"
preset_pack deb

release_add . "$build"/packages/captools_*.deb
release_write "$dist" CAPTOOLS_DIST_DIR
