#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# programs need and this machine lacks. Runs apt-get only when something is
# missing, with sudo when not root.
#   setup.sh            the Linux build, tests and programs
#   setup.sh windows    those, and the Windows cross build, wine and NSIS
#   setup.sh arm64      those, and the 64-bit ARM cross build and its emulator
# A bare name is a package of this machine's architecture; the others say
# theirs (":all", ":arm64"). Once arm64 is added, a bare name in a query
# would also match the arm64 package of that name.
set -euo pipefail
native=$(dpkg --print-architecture)

packages=(
    # build
    g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins
    libgtest-dev libbenchmark-dev
    # run: Wayland sessions, and metric-compatible "Arial"/"Times New Roman"
    qt6-wayland fonts-liberation2:all
    # window smoke tests and screenshots under a virtual X server
    xvfb xauth x11-utils xdotool imagemagick python3
    # fuzzing and sanitizers
    clang libclang-rt-14-dev
    # install and packaging checks
    desktop-file-utils appstream dpkg-dev:all file
    # formatting and static checks
    clang-format clang-tidy
)
if [ "${1:-}" = windows ]; then
    packages+=(
        # the cross compilers and their runtime DLLs; Debian's Qt source
        # package is unpacked with dpkg-source (dpkg-dev, above)
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        # GoogleTest's sources, built for Windows beside the tests
        googletest:all
        # running the Windows programs and tests, and the installer; wine's
        # own fonts, among them Marlett, the title bar buttons' symbols
        wine64 fonts-wine:all nsis
        # the Spanish locale's source, which the installer's check compiles
        # into a folder of its own to run the installer in Spanish
        locales:all
    )
fi
if [ "${1:-}" = arm64 ]; then
    packages+=(
        # the cross compiler (with its objdump, which dpkg-shlibdeps reads
        # the arm64 programs with) and the arm64 Qt, whose libraries'
        # symbols files give the package its dependencies
        g++-aarch64-linux-gnu qt6-base-dev:arm64
        # GoogleTest's sources, built for arm64 beside the tests
        googletest:all
        # running the arm64 programs and tests
        qemu-user-static
    )
fi

missing=()
for package in "${packages[@]}"; do
    [[ $package == *:* ]] || package=$package:$native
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
if [ "${1:-}" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "setup: adding the arm64 architecture to dpkg"
    "${sudo[@]}" dpkg --add-architecture arm64
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
