#!/usr/bin/env bash
# The version rule (cmake/Version.cmake) on a temporary repository that grows
# step by step, as a project's does: each row does one thing to it, then
# runs the module and expects its version (HASH stands for the commit's first
# 7 digits), numeric form, date and source, or its failure. A version marked
# ">" must sort after the one of the row before it, by dpkg's comparison and
# by Windows' (the numeric form, part by part). (The snapshots before the
# first tag follow the notes' newest release, which that tag should mark.)
#   version-test.sh MODULE
set -euo pipefail
module=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
# The machine's and the user's git settings stay out of it.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null HOME=$work
export GIT_AUTHOR_NAME=Builder GIT_AUTHOR_EMAIL=builder@example.org
export GIT_COMMITTER_NAME=Builder GIT_COMMITTER_EMAIL=builder@example.org
unset CAPTOOLS_VERSION
repo=$work/repo
mkdir -p "$repo/packaging"
git -C "$repo" init -q -b main

notes() { # notes VERSION DATE: a release entry on top of the notes
    local old=""
    [ ! -f "$repo/packaging/changelog" ] || old=$(cat "$repo/packaging/changelog")
    printf 'captools (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Builder <builder@example.org>  %s\n\n%s\n' \
        "$1" "$1" "$(date -u -R -d "$2")" "$old" >"$repo/packaging/changelog"
}
commit() { # commit WHEN: a commit made then (an ISO date with its offset)
    echo "$1" >>"$repo/history.txt"
    git -C "$repo" add -A
    GIT_AUTHOR_DATE=$1 GIT_COMMITTER_DATE=$1 git -C "$repo" commit -q -m "at $1"
}

# step | expected: version | numeric | date | source ("error: TEXT" for a failure) | ">" to sort after the last ">"
steps=$(cat <<'EOF'
notes 1.0.0 2026-12-01 ; commit 2026-12-01T10:00:00+00:00 | 1.0.0+git1.20261201.HASH | 1.0.0.1 | 2026-12-01 | commit | >
commit 2026-12-02T23:30:00-05:00                          | 1.0.0+git2.20261203.HASH | 1.0.0.2 | 2026-12-03 | commit | >
tag v1.0.0                                                | 1.0.0                    | 1.0.0.0 | 2026-12-01 | tag    |
commit 2026-12-04T09:00:00+02:00                          | 1.0.0+git1.20261204.HASH | 1.0.0.1 | 2026-12-04 | commit | >
notes 1.1.0 2026-12-06 ; commit 2026-12-05T09:00:00+00:00 | 1.0.0+git2.20261205.HASH | 1.0.0.2 | 2026-12-05 | commit | >
tag v1.1.0                                                | 1.1.0                    | 1.1.0.0 | 2026-12-06 | tag    | >
commit 2026-12-07T09:00:00+00:00                          | 1.1.0+git1.20261207.HASH | 1.1.0.1 | 2026-12-07 | commit | >
tag v1.1.0-rc1                                            | 1.1.0+git1.20261207.HASH | 1.1.0.1 | 2026-12-07 | commit |
tag v2.0.0                                                | error: does not name release 2.0.0 |  |  |  |
untag v2.0.0                                              | 1.1.0+git1.20261207.HASH | 1.1.0.1 | 2026-12-07 | commit |
env 1.1.0+git9.20261231.0123abc                           | 1.1.0+git9.20261231.0123abc | 1.1.0.9 | 2026-12-31 | CAPTOOLS_VERSION |
env 1.1                                                   | error: is neither |  |  |  |
copy                                                      | 1.1.0                    | 1.1.0.0 | 2026-12-06 | notes  |
copy 1.1.0+git4.20261210.89abcde                          | 1.1.0+git4.20261210.89abcde | 1.1.0.4 | 2026-12-10 | captools-version.txt |
nested                                                    | 1.1.0                    | 1.1.0.0 | 2026-12-06 | notes  |
shallow                                                   | 1.1.0                    | 1.1.0.0 | 2026-12-06 | notes  |
count 65536                                               | error: above 65535 |  |  |  |
EOF
)

failures=0
last_version=
last_numeric=
while IFS='|' read -r step version numeric date source order; do
    source_dir=$repo
    unset CAPTOOLS_VERSION
    IFS=';' read -r -a actions <<<"$step"
    for action in "${actions[@]}"; do
        read -r verb argument rest <<<"$action"
        case $verb in
        notes) notes "$argument" "$rest" ;;
        commit) commit "$argument" ;;
        tag) git -C "$repo" tag "$argument" ;;
        untag) git -C "$repo" tag -d "$argument" >/dev/null ;;
        env) export CAPTOOLS_VERSION=$argument ;;
        copy) # the files without .git, and perhaps the version file of a source archive
            rm -rf "$work/copy"
            cp -R "$repo" "$work/copy"
            rm -rf "$work/copy/.git"
            [ -z "$argument" ] || echo "$argument" >"$work/copy/captools-version.txt"
            source_dir=$work/copy ;;
        nested) # a copy inside the checkout, as in a build folder, is not the checkout
            rm -rf "$repo/build"
            mkdir "$repo/build"
            cp -R "$repo/packaging" "$repo/build/"
            source_dir=$repo/build ;;
        shallow)
            rm -rf "$work/shallow"
            git clone -q --depth 1 "file://$repo" "$work/shallow"
            source_dir=$work/shallow ;;
        count) # a history longer than Windows' 16 bits (as an environment's version)
            export CAPTOOLS_VERSION=1.1.0+git$argument.20261231.0123abc ;;
        esac
    done
    hash=$(git -C "$repo" rev-parse HEAD | cut -c1-7)
    expected="version=${version// /}"
    expected=${expected//HASH/$hash}
    if output=$(cmake -DSOURCE_DIR="$source_dir" -DFIELDS=1 -P "$module" 2>"$work/stderr"); then
        got=$(tr '\n' ' ' <<<"$output")
        want="$expected version_numeric=${numeric// /} version_release=$(sed 's/[+].*//' <<<"${expected#version=}") version_date=${date// /} version_source=${source// /} "
        if [ "$got" != "$want" ]; then
            echo "FAIL [${step}]: got [$got], expected [$want]"
            failures=$((failures + 1))
            continue
        fi
        echo "ok [${step}]: ${expected#version=} (${numeric// /})"
    else
        reason=$(sed 's/ *$//' <<<"${version#*error: }")
        if [[ $version != *error:* ]] || ! grep -q "$reason" <(tr -s ' \n' ' ' <"$work/stderr"); then
            echo "FAIL [${step}]: the module failed:"
            cat "$work/stderr"
            failures=$((failures + 1))
        else
            echo "ok [${step}]: refused ($reason)"
        fi
        continue
    fi
    current=${expected#version=}
    current_numeric=${numeric// /}
    if [ "${order// /}" = ">" ]; then
        if [ -n "$last_version" ]; then
            if ! dpkg --compare-versions "$current" gt "$last_version"; then
                echo "FAIL: dpkg sorts $current before $last_version"
                failures=$((failures + 1))
            fi
            # Windows compares the four numbers in turn.
            if [ "$(printf '%s\n%s\n' "$last_numeric" "$current_numeric" | sort -t. -k1,1n -k2,2n -k3,3n -k4,4n | tail -n 1)" != "$current_numeric" ] ||
                [ "$last_numeric" = "$current_numeric" ]; then
                echo "FAIL: Windows sorts $current_numeric before $last_numeric"
                failures=$((failures + 1))
            fi
        fi
    fi
    last_version=$current
    last_numeric=$current_numeric
done <<<"$steps"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every step gave its version, in order"
