#!/usr/bin/env bash
# Builds both programs for 64-bit Windows on this Debian machine and writes
# the release folder windows/ (CAPTOOLS_DIST_DIR, default dist): the portable
# zip, the installer, and the exact Debian source of the Qt they ship, with
# the toolchain file and configure line it was built with, and their
# SHA256SUMS. The packages are reproducible (see release.sh).
# The first run builds that Qt (about 5 minutes on 15 cores, 18 on 2) into
# a cache outside the checkout (CAPTOOLS_CACHE); later runs reuse it.
# It builds in the windows preset's folder; the settings are presets.sh's, and
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release.sh
source scripts/presets.sh

release_folders windows
bash scripts/setup.sh windows
command -v makensis >/dev/null ||
    { echo "build-windows.sh: makensis is not installed (Debian package nsis)" >&2; exit 1; }

windows_qt_configure -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
release_build "$build"
preset_pack windows

release_add . "$build"/packages/captools-*-win64.zip "$build"/packages/captools-*-win64.exe
release_add qt-source "$CAPTOOLS_WINDOWS_QT"/source/* "$CAPTOOLS_WINDOWS_QT/mingw-w64-x86_64.cmake" \
    "$CAPTOOLS_WINDOWS_QT/configure-line.txt"
release_write "$dist" CAPTOOLS_DIST_DIR
