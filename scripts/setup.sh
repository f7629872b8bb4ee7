#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# programs need and this machine lacks. Runs apt-get only when something is
# missing, with sudo when not root.
#   setup.sh            the Linux build, tests and programs
#   setup.sh windows    those, and the Windows cross build, wine and NSIS
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins
    libgtest-dev libbenchmark-dev
    # run: Wayland sessions, and metric-compatible "Arial"/"Times New Roman"
    qt6-wayland fonts-liberation2
    # window smoke tests and screenshots under a virtual X server
    xvfb xauth x11-utils xdotool imagemagick python3
    # fuzzing and sanitizers
    clang libclang-rt-14-dev
    # install and packaging checks
    desktop-file-utils appstream dpkg-dev file
    # formatting and static checks
    clang-format clang-tidy
)
if [ "${1:-}" = windows ]; then
    packages+=(
        # the cross compilers and their runtime DLLs; Debian's Qt source
        # package is unpacked with dpkg-source (dpkg-dev, above)
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        # GoogleTest's sources, built for Windows beside the tests
        googletest
        # running the Windows programs and tests, and the installer
        wine64 nsis
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
