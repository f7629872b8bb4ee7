#!/usr/bin/env bash
# Upgrading and downgrading the Debian package, as dpkg does it on a user's
# machine, in a dpkg root and database of this test's own (dpkg --root, its
# log there too), so nothing of this machine changes. The previous build is
# this package made older: the same files under a lower version, plus an
# icon that only it ships, as a file a later build drops. In each order:
#   older, then this one: dpkg upgrades it in place; the dropped icon is gone,
#     every file is this package's and the programs start;
#   this one, then the older: dpkg names it a downgrade and installs it.
#   deb-upgrade-test.sh FOLDER [--no-start]
# FOLDER holds the one captools_*.deb; --no-start, for a package of another
# processor, leaves out starting the programs (its stage's smoke tests start
# them under the emulator).
set -euo pipefail
packages=("$1"/captools_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAIL: not one captools_*.deb in $1" >&2; exit 1; }
new=$(realpath "${packages[0]}")
start=yes
[ "${2:-}" != --no-start ] || start=no
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf -- "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

new_version=$(dpkg-deb -f "$new" Version)
# Below any version: a build before this one (dpkg sorts "~" first).
old_version=${new_version}~previous
dropped=usr/share/icons/hicolor/22x22/apps/org.example.captools.codecalc.png
dpkg-deb -R "$new" "$work/old"
sed -i "s/^Version: .*/Version: $old_version/" "$work/old/DEBIAN/control"
install -D -m 0644 "$work/old/usr/share/icons/hicolor/24x24/apps/org.example.captools.codecalc.png" \
    "$work/old/$dropped"
(cd "$work/old" && md5sum "$dropped" >>DEBIAN/md5sums)
old=$work/captools_${old_version}.deb
dpkg-deb --root-owner-group -b "$work/old" "$old" >/dev/null
dpkg --compare-versions "$old_version" lt "$new_version" || fail "$old_version does not sort before $new_version"

root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# The libraries it depends on are this machine's, not in the private
# database; the package has no maintainer scripts to run. Every path is
# installed, whatever this machine's dpkg settings leave out (documentation,
# say), and a cross build's package for another processor than this one.
dpkg_private() {
    dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends --force-architecture \
        --path-include='*' "$@" >"$work/dpkg.out" 2>&1 ||
        { cat "$work/dpkg.out" >&2; fail "dpkg $* failed"; }
}
installed_version() {
    dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version} ${db:Status-Abbrev}' captools
}
# installed_files: the regular files below the root, but dpkg's own.
installed_files() {
    (cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -printf '%P\n' | LC_ALL=C sort)
}
package_files() { # package_files DEB
    dpkg-deb -c "$1" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort
}
# programs_start: each installed program shows its window (offscreen) and
# keeps running, with the libraries it links.
programs_start() {
    local program pid
    [ "$start" = yes ] || return 0
    for program in codecalc unitcalc; do
        ! ldd "$root/usr/bin/$program" | grep -q 'not found' || fail "$program lacks a library"
        QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" >"$work/$program.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        sleep 2
        kill -0 "$pid" 2>/dev/null || { cat "$work/$program.log" >&2; fail "the installed $program did not keep running"; }
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done
}

# Older, then this one.
dpkg_private -i "$old"
[ "$(installed_version)" = "$old_version ii " ] || fail "after installing the older: [$(installed_version)]"
[ -f "$root/$dropped" ] || fail "the older package did not install $dropped"
dpkg_private -i "$new"
grep -q "over ($old_version)" "$work/dpkg.out" || { cat "$work/dpkg.out"; fail "dpkg did not unpack $new_version over $old_version"; }
[ "$(installed_version)" = "$new_version ii " ] || fail "after the upgrade: [$(installed_version)]"
diff <(installed_files) <(package_files "$new") >&2 ||
    fail "after the upgrade the root does not hold exactly the files of $new_version"
programs_start
echo "upgrade: $old_version -> $new_version in place, $dropped removed$([ "$start" = no ] || echo ", the programs start")"

# This one, then the older: a downgrade, which dpkg names.
dpkg_private -i "$old"
# (A foreign processor's package is named with its architecture.)
grep -Eq "downgrading captools(:[a-z0-9]+)? from $(sed 's/[.+~]/[&]/g' <<<"$new_version") to " "$work/dpkg.out" ||
    { cat "$work/dpkg.out"; fail "dpkg did not name the older package a downgrade"; }
[ "$(installed_version)" = "$old_version ii " ] || fail "after the downgrade: [$(installed_version)]"
diff <(installed_files) <(package_files "$old") >&2 || fail "after the downgrade the root does not hold the older's files"
echo "downgrade: dpkg warns that it is downgrading captools from $new_version to $old_version"

dpkg_private --purge captools
[ -z "$(installed_files)" ] || fail "the purge left $(installed_files | head -n 3)"
echo "purged: nothing left"
