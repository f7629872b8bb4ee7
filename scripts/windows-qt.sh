#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own source package of the Qt that
# this machine has installed (the host tools, moc and rcc, must match it), once,
# into a cache folder outside the checkout, and prints that folder. The folder
# is named after everything that changes the built Qt: the Qt source version
# with its Debian revision, the versions of the MinGW compilers, binutils and
# headers, the whole configure line, the toolchain file and the licence list.
# A later run with the same inputs reuses it; a change of any of them builds a
# new one. The build is reproducible: the same inputs give the same DLLs in
# any folder. It is built in a temporary folder and moved into place when
# complete, so an interrupted build leaves nothing that looks done; one lock
# on the cache keeps runs sharing it from building at the same time, and the
# next run removes an interrupted build's folder. A failed build leaves its
# log in failed-build.log beside the cache folders.
#   windows-qt.sh       prints the cache folder; holds prefix/ (the Qt),
#                       source/ (Debian's .dsc, .orig and .debian files),
#                       licenses/ (Qt's and its bundled parts' notices),
#                       mingw-w64-x86_64.cmake and configure-line.txt
# CAPTOOLS_CACHE moves the cache (default ~/.cache/captools; see presets.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${CAPTOOLS_CACHE:-$HOME/.cache/captools}
toolchain=cmake/mingw-w64-x86_64.cmake
# Each query names the architecture: with the arm64 Qt installed beside this
# machine's own, an unqualified one prints both versions glued together.
arch=$(dpkg --print-architecture)
source_package=$(dpkg-query -W -f='${source:Package}' "qt6-base-dev:$arch")
source_version=$(dpkg-query -W -f='${source:Version}' "qt6-base-dev:$arch")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# The headers and import libraries are one package for all architectures.
toolchain_versions=$(for package in g++-mingw-w64-x86-64-posix:$arch gcc-mingw-w64-x86-64-posix:$arch \
    binutils-mingw-w64-x86-64:$arch mingw-w64-x86-64-dev:all; do
    dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' "$package"
done)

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
# The Qt licences and the bundled parts compiled into QtCore, QtGui and
# QtWidgets for Windows with the options above, whose notices are shipped.
qt_licenses=(LGPL-3.0-only GPL-3.0-only GPL-2.0-only Qt-GPL-exception-1.0)
bundled_parts=(zlib libpng harfbuzz-ng pcre2 double-conversion pixman md4c tinycbor easing
    icc md4 md5 sha1 sha3 rfc6234 blake2)

# The machine's Debian archives (deb.debian.org, security.debian.org and
# other *.debian.org hosts), read from its source lists themselves, not from
# apt's lists, which may be empty: one deb-src stanza each, with its keyring.
debian_sources() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk '
        function debian(uri) { return uri ~ /^https?:\/\/([^\/]*\.)?debian\.org(:[0-9]+)?\// }
        function emit(uris, suites, components, signed,   n, u, i, stanza) {
            n = split(uris, u, " ")
            for (i = 1; i <= n; i++) {
                if (!debian(u[i])) continue
                stanza = "Types: deb-src\nURIs: " u[i] "\nSuites: " suites
                if (components != "") stanza = stanza "\nComponents: " components
                if (signed != "") stanza = stanza "\nSigned-By: " signed
                if (!(stanza in seen)) { seen[stanza] = 1; print stanza "\n" }
            }
        }
        function flush() {
            if ((" " types " ") ~ / deb(-src)? / && tolower(enabled) != "no")
                emit(uris, suites, components, signed)
            types = uris = suites = components = signed = enabled = field = ""
        }
        FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
        /^[ \t]*#/ { next }
        !deb822 {
            sub(/#.*/, "")
            if ($1 != "deb" && $1 != "deb-src") next
            signed = ""
            i = 2
            if ($2 ~ /^\[/) {
                options = ""
                for (; i <= NF; i++) { options = options " " $i; if ($i ~ /\]$/) break }
                i++
                if (match(options, /signed-by=[^ \]]+/))
                    signed = substr(options, RSTART + 10, RLENGTH - 10)
            }
            uri = $i; suite = $(i + 1); components = ""
            for (i += 2; i <= NF; i++) components = components (components == "" ? "" : " ") $i
            emit(uri, suite, components, signed)
            next
        }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (field == "signed-by") signed = signed "\n" $0; next }
        {
            field = tolower(substr($0, 1, index($0, ":") - 1))
            value = substr($0, index($0, ":") + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            gsub(/[ \t]+/, " ", value)
            if (field == "types") types = value
            else if (field == "uris") uris = value
            else if (field == "suites") suites = value
            else if (field == "components") components = value
            else if (field == "signed-by") signed = value
            else if (field == "enabled") enabled = value
        }
        END { if (deb822) flush() }
    ' "${files[@]}"
}

# The DLLs hold the same paths wherever Qt is built: the compiler writes the
# build's folder as /captools-qt (__FILE__ in Qt's warnings), and the prefix
# that QtCore records is /captools-qt/prefix, installed into a staging folder
# and moved. The Qt is relocatable, so that prefix is never looked at.
fixed_name=/captools-qt
configure_line() { # configure_line WORK_FOLDER TOOLCHAIN
    local flags="-ffile-prefix-map=$1=$fixed_name"
    printf '%s\0' "$1/qtbase/configure" -prefix "$fixed_name/prefix" -qt-host-path /usr \
        "${configure_options[@]}" \
        -- -DCMAKE_TOOLCHAIN_FILE="$2" -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
}

key=$( {
    echo "$source_package $source_version"
    echo "$toolchain_versions"
    configure_line WORK WORK/mingw-w64-x86_64.cmake | tr '\0' '\n'
    cat "$toolchain"
    printf '%s\n' "${qt_licenses[@]}" -- "${bundled_parts[@]}"
} | sha256sum | cut -c1-12)
target=$cache/qt-$source_version-mingw-$key

if [ -d "$target" ]; then
    echo "$target"
    exit 0
fi
mkdir -p "$cache"
# Held until this script ends: a second run waits, then finds the Qt built.
exec {lock}>"$cache/.lock"
flock "$lock"
if [ -d "$target" ]; then
    echo "$target"
    exit 0
fi
# Under the lock no other run is building, so a folder that this script
# made and marked (own-dirs.sh) is an interrupted build's; its name alone
# does not make it one.
source scripts/own-dirs.sh
for stale in "$cache"/.building-qt-??????; do
    if [ -d "$stale" ] && [ ! -L "$stale" ] && [ -z "$(own_dir_problem "$stale")" ]; then rm -rf -- "$stale"; fi
done

work=$(mktemp -d "$cache/.building-qt-XXXXXX")
own_dir "$work" CAPTOOLS_CACHE
log=$work/build.log
failed_log=$cache/failed-build.log
step="preparing the build"
apt_dir=
cause=
# A failed build keeps its log beside the cache; the half-built Qt goes.
on_exit() {
    if [ -n "$apt_dir" ]; then rm -rf "$apt_dir"; fi
    if [ -n "${work:-}" ]; then
        if cp "$log" "$failed_log" 2>/dev/null; then
            tail -n 40 "$failed_log" >&2
            echo "windows-qt: $step failed; the log is $failed_log" >&2
        else
            echo "windows-qt: $step failed before the log was written" >&2
        fi
        [ -z "$cause" ] || echo "windows-qt: $cause" >&2
        rm -rf "$work"
    fi
}
trap on_exit EXIT
: >"$log"
run() { # run STEP COMMAND...: the command's output goes to the log
    step=$1
    shift
    "$@" >>"$log" 2>&1
}
echo "windows-qt: building Qt $source_version for Windows in $work (log: $log)" >&2

# A private apt configuration for Debian's source packages, with the Debian
# archives of the machine's own lists, which stay untouched. It reads none of
# the machine's apt configuration, so the machine's hooks (AppStream,
# PackageKit...) do not run on its updates. Its folder is one that apt's
# unprivileged downloader (_apt) can reach, outside a home that may be closed
# to it, so that run as root apt downloads in its sandbox.
apt_dir=$(mktemp -d "${TMPDIR:-/tmp}/captools-apt.XXXXXX")
chmod 755 "$apt_dir"
mkdir -p "$apt_dir/conf.d" "$apt_dir/sources.list.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial" "$apt_dir/source" "$work/source"
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$apt_dir/source"
fi
step="reading the machine's apt sources"
debian_sources >"$apt_dir/sources.list.d/debian.sources"
if [ ! -s "$apt_dir/sources.list.d/debian.sources" ]; then
    cause="no Debian archive (deb.debian.org, security.debian.org...) in /etc/apt/sources.list or"
    cause+=" /etc/apt/sources.list.d, whose source packages Qt would be fetched from"
    echo "$cause" >>"$log"
    exit 1
fi
cat >"$apt_dir/apt.conf" <<APT
Dir::Etc::main "/dev/null";
Dir::Etc::parts "$apt_dir/conf.d";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT
export APT_CONFIG=$apt_dir/apt.conf
run "apt-get update (private lists)" apt-get update -q
# apt-get update succeeds even when it could fetch nothing, so what it
# fetched decides; its first error names the cause.
if ! compgen -G "$apt_dir/lists/*_Sources*" >/dev/null; then
    errors=$(grep -E '^(W|E):' "$log" | head -n 3)
    if grep -qiE 'Temporary failure resolving|Could not resolve|Network is unreachable|Could not connect|Connection timed out|Connection failed' "$log"; then
        cause="no network: apt could fetch no list of Debian's source packages"
    else
        cause="apt fetched no list of Debian's source packages"
    fi
    cause+=" from $(sed -n 's/^URIs: //p' "$apt_dir/sources.list.d/debian.sources" | sort -u | paste -sd ' ')"
    [ -z "$errors" ] || cause+=$'; apt said:\n'$errors
    exit 1
fi
step="apt-get source $source_package=$source_version"
if ! (cd "$apt_dir/source" && apt-get source --download-only -q "$source_package=$source_version") >>"$log" 2>&1; then
    cause="apt could not fetch the source package $source_package=$source_version (the version of"
    cause+=" the installed qt6-base-dev)"
    errors=$(grep -E '^(W|E):' "$log" | head -n 4)
    [ -z "$errors" ] || cause+=$'; apt said:\n'$errors
    exit 1
fi
mv "$apt_dir"/source/* "$work/source/"
if [ "$(id -u)" -eq 0 ]; then chown -R 0:0 "$work/source"; fi
rm -rf "$apt_dir"
apt_dir=
run "unpacking the Qt source" \
    dpkg-source -x "$work/source/${source_package}_${source_version#*:}.dsc" "$work/qtbase"
rm -f "$work"/*.orig.tar.* # dpkg-source leaves a copy beside the tree
# The times rcc and the linker write are the Qt source's own date.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

step="collecting the licences"
mkdir -p "$work/licenses/qt"
for license in "${qt_licenses[@]}"; do
    cp "$work/qtbase/LICENSES/$license.txt" "$work/licenses/qt/"
done
for part in "${bundled_parts[@]}"; do
    mkdir -p "$work/licenses/qt/3rdparty/$part"
    find "$work/qtbase/src/3rdparty/$part" -maxdepth 1 -type f \
        \( -name qt_attribution.json -o -iname '*LICEN[CS]E*' -o -iname 'COPYING*' \) \
        -exec cp {} "$work/licenses/qt/3rdparty/$part/" \;
done

# Qt's CMake files find their own place, so a Qt built and installed under
# $work still works once the folder is moved into place.
step="writing the configure line"
cp "$toolchain" "$work/mingw-w64-x86_64.cmake"
{
    echo "# Qt $source_version ($source_package) for x86_64 Windows, with"
    echo "$toolchain_versions" | sed 's/^/#   /'
    echo "# configured in an empty build folder with the following line (WORK/qtbase: source/"
    echo "# unpacked by dpkg-source -x; SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, its changelog's date),"
    echo "# built, and installed with DESTDIR=WORK/stage:"
    configure_line WORK WORK/mingw-w64-x86_64.cmake | xargs -0 printf '%q ' && echo
} >"$work/configure-line.txt"

mkdir -p "$work/build"
mapfile -d '' line < <(configure_line "$work" "$work/mingw-w64-x86_64.cmake")
step="configuring Qt"
(cd "$work/build" && "${line[@]}") >>"$log" 2>&1
run "building Qt" cmake --build "$work/build" --parallel "$(nproc)"
DESTDIR=$work/stage run "installing Qt" cmake --install "$work/build"
step="moving the Qt into place"
mv "$work/stage$fixed_name/prefix" "$work/prefix"

rm -rf "$work/build" "$work/qtbase" "$work/stage"
mv "$log" "$work/prefix/build.log"
chmod 755 "$work"
mv "$work" "$target"
work=
rm -f "$failed_log"
echo "windows-qt: Qt for Windows is in $target" >&2
echo "$target"
