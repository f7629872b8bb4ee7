#!/usr/bin/env bash
# An ARM stage of the test run, for one architecture:
#   test-arm.sh ARCH    arm64 or armhf
# It builds and packs the programs of that architecture
# (scripts/build-arm.sh), then runs the same tests as on Linux, each ARM
# program through qemu's user-mode emulator (the build's
# CMAKE_CROSSCOMPILING_EMULATOR): the core, window and monkey tests, each
# program's smoke test on a virtual X server, and the package checks on the
# package. Last, apt resolves the package's dependencies among Debian's
# packages of that architecture, as on such a machine.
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
source scripts/presets.sh
build=$(preset_dir "$arch")
# The test run packs into the build folder; the release folder holds only
# what a release build wrote.
dist=$(realpath -m "$build")/dist
env CAPTOOLS_DIST_DIR="$dist" bash scripts/build-arm.sh "$arch"
preset_test "$arch"

package=$(echo "$dist/$arch"/captools_*_"$arch".deb)
echo "$package: Depends: $(dpkg-deb -f "$package" Depends)"
# A dry run as on a fresh machine of that architecture (nothing installed,
# that architecture the native one): it changes nothing, and fails on a
# dependency that no package of that architecture, or of all, provides.
# (On this machine itself, the dependency of an ARM package on a package of
# all that is not Multi-Arch: foreign, such as qt6-translations-l10n, cannot
# be met, though an ARM machine meets it.)
empty_status=$(mktemp)
status=0
plan=$(apt-get install -s -q --no-install-recommends -o Dir::State::status="$empty_status" \
    -o APT::Architecture="$arch" -o APT::Architectures::="$arch" "$package" 2>&1) || status=$?
rm -f "$empty_status"
if [ "$status" -ne 0 ] || ! grep -q '^Inst captools ' <<<"$plan"; then
    printf '%s\n' "$plan"
    echo "apt cannot install $package"
    exit 1
fi
echo "a fresh $arch machine installs $package with $(grep -c '^Inst ' <<<"$plan") packages"
