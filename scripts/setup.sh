#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# programs need and this machine lacks. Runs apt-get only when something is
# missing, with sudo when not root.
#   setup.sh            the Linux build, tests and programs
#   setup.sh run        only what building and running the programs need
#   setup.sh windows    those, and the Windows cross build, wine and NSIS
#   setup.sh arm64      those, and the 64-bit ARM cross build and its emulator
#   setup.sh armhf      those, and the 32-bit ARM cross build and its emulator
#   setup.sh s390x      those, and the big-endian cross build of the cores' tests
# A bare name is a package of this machine's architecture; the others say
# theirs (":all", ":arm64"). Once arm64 or armhf is added, a bare name in a
# query would also match that architecture's package of that name.
set -euo pipefail
native=$(dpkg --print-architecture)

packages=(
    # build (libwayland-dev: the windows ask a Wayland compositor whether it
    # draws their title bars)
    g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libwayland-dev
    # run: Wayland sessions, metric-compatible "Arial"/"Times New Roman", and
    # Qt's own texts (context menus, buttons) in the desktop's language, which
    # the Windows packages ship too
    qt6-wayland fonts-liberation2:all qt6-translations-l10n:all
)
if [ "${1:-}" != run ]; then
    packages+=(
        # the tests and benchmarks
        libgtest-dev libbenchmark-dev
        # window smoke tests and screenshots under a virtual X server
        xvfb xauth x11-utils xdotool imagemagick python3
        # the Wayland smoke tests: headless compositors, one that leaves
        # title bars to the programs (weston, whose scene graph tells that a
        # window mapped) and one that draws them (sway), and the programs'
        # texts read and their controls driven through accessibility on a
        # private session bus
        weston sway dbus-daemon at-spi2-core python3-pyatspi:all
        # fuzzing and sanitizers
        clang libclang-rt-14-dev
        # install and packaging checks (python3, above, also finishes the
        # packages); the Debian package's with the maintainers' own tools
        # (hardening-check is in devscripts)
        desktop-file-utils appstream dpkg-dev:all file lintian:all devscripts
        # formatting and static checks
        clang-format clang-tidy
        # Spanish and Estonian, compiled by the reproducibility and installer
        # checks into folders of their own (localedef reads these sources)
        locales:all
        # the reproducibility check: reprotest builds a second time with
        # another file order (disorderfs) and time (faketime), and diffoscope
        # says how two packages differ (with unzip, inside a zip)
        reprotest:all diffoscope-minimal:all disorderfs faketime unzip
    )
fi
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
    )
fi
foreign=
case ${1:-} in
    arm64) foreign=arm64 triplet=aarch64-linux-gnu ;;
    armhf) foreign=armhf triplet=arm-linux-gnueabihf ;;
esac
if [ -n "$foreign" ]; then
    packages+=(
        # the cross compiler (with its objdump, which dpkg-shlibdeps reads
        # the ARM programs with) and the ARM Qt, whose libraries' symbols
        # files give the package its dependencies
        "g++-$triplet" "qt6-base-dev:$foreign" "libwayland-dev:$foreign"
        # GoogleTest's sources, built for ARM beside the tests
        googletest:all
        # running the ARM programs and tests
        qemu-user-static
    )
fi
if [ "${1:-}" = s390x ]; then
    packages+=(
        # the cross compiler, GoogleTest's sources built beside the tests,
        # and the emulator that runs them
        g++-s390x-linux-gnu googletest:all qemu-user-static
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
if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
    echo "setup: adding the $foreign architecture to dpkg"
    "${sudo[@]}" dpkg --add-architecture "$foreign"
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
# Through env, which sudo runs after it has reset the environment.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
