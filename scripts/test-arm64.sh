#!/usr/bin/env bash
# The arm64 stage of the test run: builds and packs the arm64 programs
# (scripts/build-arm64.sh), then runs the same tests as on Linux, each arm64
# program through qemu's user-mode emulator (the build's
# CMAKE_CROSSCOMPILING_EMULATOR): the core, window and monkey tests, each
# program's smoke test on a virtual X server, and the package checks on the
# arm64 package. Last, apt resolves the package's dependencies among
# Debian's arm64 packages, as on an arm64 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CAPTOOLS_ARM64_BUILD_DIR:-build-arm64}
# The test run packs into the build folder; dist-arm64/ holds only what a
# release build wrote.
dist=$(realpath -m "$build")/dist
CAPTOOLS_ARM64_DIST_DIR=$dist bash scripts/build-arm64.sh
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

package=$(echo "$dist"/captools_*_arm64.deb)
echo "$package: Depends: $(dpkg-deb -f "$package" Depends)"
# A dry run: it changes nothing, and fails on a dependency that no arm64
# package provides.
if ! plan=$(apt-get install -s -q --no-install-recommends "$package" 2>&1); then
    printf '%s\n' "$plan"
    echo "apt cannot install $package"
    exit 1
fi
grep -E '^Inst ' <<<"$plan" || true
