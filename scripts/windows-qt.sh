#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own source package of the Qt that
# this machine has installed (the host tools, moc and rcc, must match it), once,
# into a cache folder outside the checkout, and prints that folder. The folder
# is named after everything the build depends on: the Qt source version with
# its Debian revision, the MinGW g++ version, the configure options and the
# toolchain file. A later run with the same inputs reuses it; a change of any
# of them builds a new one. It is built in a temporary folder and moved into
# place when complete, so an interrupted build leaves nothing that looks done.
#   windows-qt.sh       prints the cache folder; holds prefix/ (the Qt),
#                       source/ (Debian's .dsc, .orig and .debian files),
#                       licenses/ (Qt's and its bundled parts' notices),
#                       mingw-w64-x86_64.cmake and configure-line.txt
# CAPTOOLS_CACHE moves the cache (default ~/.cache/captools).
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${CAPTOOLS_CACHE:-$HOME/.cache/captools}
toolchain=cmake/mingw-w64-x86_64.cmake
# Each query names the architecture: with the arm64 Qt installed beside this
# machine's own, an unqualified one prints both versions glued together.
arch=$(dpkg --print-architecture)
source_package=$(dpkg-query -W -f='${source:Package}' "qt6-base-dev:$arch")
source_version=$(dpkg-query -W -f='${source:Version}' "qt6-base-dev:$arch")
gxx_version=$(dpkg-query -W -f='${Version}' "g++-mingw-w64-x86-64-posix:$arch")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Only what the programs and their tests use: Core, Gui, Widgets, Test, the
# windows platform and the windowsvista style, with the bundled image, text
# and number libraries; no direct2d platform, which is not shipped.
# directwrite3 and tabletevent do not build from this source with MinGW (GDI
# fonts serve; the tablet header is not shipped).
configure_options=(
    -release -shared -opensource -confirm-license
    -nomake examples -nomake tests -nomake benchmarks
    -qt-zlib -qt-libpng -qt-harfbuzz -qt-pcre -qt-doubleconversion
    -no-freetype -no-libjpeg -no-gif -no-icu -no-opengl -no-dbus -no-zstd
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-vulkan -no-feature-direct2d
    -no-feature-directwrite3 -no-feature-tabletevent
)

key=$( { echo "$source_package $source_version"; echo "$gxx_version"
         printf '%s\n' "${configure_options[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
target=$cache/qt-$source_version-mingw-$key
if [ -d "$target" ]; then
    echo "$target"
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.building-XXXXXX")
log=$work/build.log
# A failed build keeps its log beside the cache; the half-built Qt goes.
trap 'cp "$log" "$cache/failed-build.log" 2>/dev/null; rm -rf "$work"' EXIT
echo "windows-qt: building Qt $source_version for Windows in $work (log: $log)" >&2

# A private apt source list for Debian's source packages, with the same
# archives and suites as the machine's own lists, which stay untouched.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/source"
apt-cache policy | awk '$2 ~ /^https?:/ && $3 ~ /\// { split($3, s, "/"); print $2, s[1], s[2] }' |
    sort -u | while read -r uri suite component; do
        echo "deb-src $uri $suite $component"
    done >"$work/apt/sources.list"
apt_options=(
    -o Dir::Etc::sourcelist="$work/apt/sources.list" -o Dir::Etc::sourceparts=-
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
)
apt-get "${apt_options[@]}" update -q >>"$log" 2>&1
(cd "$work/source" && apt-get "${apt_options[@]}" source --download-only -q \
    "$source_package=$source_version") >>"$log" 2>&1
dpkg-source -x "$work/source/${source_package}_${source_version#*:}.dsc" "$work/qtbase" >>"$log" 2>&1
rm -f "$work"/*.orig.tar.* # dpkg-source leaves a copy beside the tree

# Qt's licences, and the notices of the third-party code compiled into
# QtCore, QtGui and QtWidgets for Windows with the options above.
mkdir -p "$work/licenses/qt"
cp "$work/qtbase/LICENSES/"{LGPL-3.0-only,GPL-3.0-only,GPL-2.0-only,Qt-GPL-exception-1.0}.txt "$work/licenses/qt/"
for part in zlib libpng harfbuzz-ng pcre2 double-conversion pixman md4c tinycbor easing \
    icc md4 md5 sha1 sha3 rfc6234 blake2; do
    mkdir -p "$work/licenses/qt/3rdparty/$part"
    find "$work/qtbase/src/3rdparty/$part" -maxdepth 1 -type f \
        \( -name qt_attribution.json -o -iname '*LICEN[CS]E*' -o -iname 'COPYING*' \) \
        -exec cp {} "$work/licenses/qt/3rdparty/$part/" \;
done

# Qt's CMake files find their own place, so a Qt built and installed under
# $work still works once the folder is moved into place.
cp "$toolchain" "$work/mingw-w64-x86_64.cmake"
configure_line() { # configure_line SOURCE PREFIX TOOLCHAIN
    printf '%s\0' "$1/configure" -prefix "$2" -qt-host-path /usr "${configure_options[@]}" \
        -- -DCMAKE_TOOLCHAIN_FILE="$3" -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
}
{
    echo "# Qt $source_version ($source_package) for x86_64 Windows, MinGW-w64 g++ $gxx_version,"
    echo "# configured in an empty build folder with (qtbase: source/ unpacked by dpkg-source -x):"
    configure_line qtbase prefix mingw-w64-x86_64.cmake | xargs -0 printf '%q ' && echo
} >"$work/configure-line.txt"

mkdir -p "$work/build"
mapfile -d '' line < <(configure_line "$work/qtbase" "$work/prefix" "$work/mingw-w64-x86_64.cmake")
(cd "$work/build" && "${line[@]}") >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
cmake --install "$work/build" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }

rm -rf "$work/build" "$work/qtbase" "$work/apt"
mv "$log" "$work/prefix/build.log" 2>/dev/null || true
chmod 755 "$work"
rm -rf "$target"
mv "$work" "$target"
trap - EXIT
echo "windows-qt: Qt for Windows is in $target" >&2
echo "$target"
