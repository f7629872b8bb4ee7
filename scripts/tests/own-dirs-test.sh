#!/usr/bin/env bash
# The scripts replace only folders of their own: a wine prefix and the
# folders that fresh_dir empties. Wine itself is replaced by a stand-in that
# records each call, so this runs without wine. Its scratch folder is made
# in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/wine-env.sh"
scratch=$(mktemp -d "$PWD/own-dirs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

calls=$scratch/wine-calls
fake_wine() {
    echo "$*" >>"$calls"
    mkdir -p "$WINEPREFIX/drive_c"
}
wine=(fake_wine)
wineserver=true

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# snapshot DIR: every path below DIR with its type, size and content.
snapshot() {
    (cd "$1" && find . -printf '%p %y %s %l\n' | sort && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}
wine_ran() {
    [ -s "$calls" ]
}

# A folder of someone else's: refused, untouched, nothing written beside it,
# and wine never started.
foreign=$scratch/users-prefix
mkdir -p "$foreign/drive_c/users"
echo settings >"$foreign/user.reg"
before=$(snapshot "$foreign")
if (prepare_wine_prefix "$foreign") 2>"$scratch/err"; then
    fail "a foreign folder was taken as a prefix"
fi
grep -q "$foreign" "$scratch/err" || fail "the refusal does not name the folder: $(cat "$scratch/err")"
[ "$(snapshot "$foreign")" = "$before" ] || fail "the foreign folder was changed"
[ ! -e "$foreign.lock" ] || fail "a lock file was written beside the foreign folder"
! wine_ran || fail "wine ran for a foreign folder"

# A file where the prefix would go is refused the same way.
echo notes >"$scratch/file"
if (prepare_wine_prefix "$scratch/file") 2>/dev/null; then fail "a file was taken as a prefix"; fi
[ "$(cat "$scratch/file")" = notes ] || fail "the file was changed"

# A missing folder and an empty one become prefixes.
for prefix in "$scratch/new" "$scratch/empty"; do
    [ "$prefix" = "$scratch/new" ] || mkdir "$prefix"
    rm -f "$calls"
    (prepare_wine_prefix "$prefix") || fail "$prefix was not made a prefix"
    wine_ran || fail "wine did not run for $prefix"
    [ -f "$prefix/captools-ready" ] || fail "$prefix has no ready marker"
done

# A ready prefix is reused as it is.
rm -f "$calls"
echo kept >"$scratch/new/drive_c/kept"
(prepare_wine_prefix "$scratch/new") || fail "a ready prefix was refused"
! wine_ran || fail "wine ran again for a ready prefix"
[ -f "$scratch/new/drive_c/kept" ] || fail "a ready prefix lost a file"

# A prefix that a run started and did not finish is made anew.
half=$scratch/half
mkdir -p "$half/drive_c"
touch "$half/captools-making" "$half/drive_c/stale"
rm -f "$calls"
(prepare_wine_prefix "$half") || fail "a half-made prefix was refused"
wine_ran || fail "wine did not run for a half-made prefix"
[ ! -e "$half/drive_c/stale" ] || fail "a half-made prefix was not made anew"
[ -f "$half/captools-ready" ] || fail "the remade prefix has no ready marker"

# fresh_dir empties a folder that holds only the names given, and refuses
# any other folder, or a link, as it is.
own=$scratch/packages
mkdir -p "$own/_CPack_Packages/Linux"
touch "$own/captools_1.0.0_arm64.deb"
fresh_dir "$own" _CPack_Packages 'captools_*.deb' || fail "fresh_dir refused its own folder"
[ -d "$own" ] && [ -z "$(ls -A "$own")" ] || fail "fresh_dir left its own folder not empty"
fresh_dir "$scratch/missing" 'x' || fail "fresh_dir refused a missing folder"
[ -d "$scratch/missing" ] || fail "fresh_dir did not make a missing folder"
touch "$own/captools_1.0.0_arm64.deb" "$own/notes.txt"
before=$(snapshot "$own")
if fresh_dir "$own" _CPack_Packages 'captools_*.deb' 2>/dev/null; then
    fail "fresh_dir emptied a folder holding another file"
fi
[ "$(snapshot "$own")" = "$before" ] || fail "fresh_dir changed a folder it refused"
ln -s "$own" "$scratch/link"
if fresh_dir "$scratch/link" '*' 2>/dev/null; then fail "fresh_dir took a link"; fi
[ "$(snapshot "$own")" = "$before" ] || fail "fresh_dir changed the folder behind a link"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "foreign folders refused and untouched; own ones made, reused or made anew"
