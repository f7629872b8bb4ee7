# What the release scripts (build-windows.sh, build-deb.sh) share; sourced.
#
# Their packages are reproducible: every time written into them is the last
# commit's, unless the caller sets SOURCE_DATE_EPOCH, so a rebuild of a tag
# gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || {
        echo "$0: not a git checkout: set SOURCE_DATE_EPOCH (the release's commit time)" >&2
        exit 1
    }
fi
export SOURCE_DATE_EPOCH

# The linker and rcc read that time when they make each file, and a build
# tool does not see it change, so a folder built with another time is
# rebuilt from clean.
release_build() { # release_build FOLDER: builds it with the time above
    local folder=$1 clean=()
    if [ "$(cat "$folder/captools-source-date-epoch.txt" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
        clean=(--clean-first)
    fi
    cmake --build "$folder" "${clean[@]}" --parallel "$(nproc)"
    echo "$SOURCE_DATE_EPOCH" >"$folder/captools-source-date-epoch.txt"
}

# A release folder holds only what its script wrote there, listed in its
# .captools-release file. The next run deletes those files and no others, and
# refuses a folder that holds anything else, rather than ship or delete it.
release_marker=.captools-release
release_folder_clear() { # release_folder_clear FOLDER
    local folder=$1 file
    if [ -f "$folder/$release_marker" ]; then
        while IFS= read -r file; do
            rm -f -- "${folder:?}/$file"
        done <"$folder/$release_marker"
        sed -n 's|/[^/]*$||p' "$folder/$release_marker" | sort -ru | while IFS= read -r file; do
            rmdir --ignore-fail-on-non-empty -- "$folder/$file"
        done
        rm -f -- "$folder/$release_marker"
    fi
    if [ -e "$folder" ] && [ -n "$(ls -A -- "$folder")" ]; then
        echo "$0: $folder holds files that this script did not write (or wrote before it listed them);" \
            "move them away or delete $folder" >&2
        exit 1
    fi
    mkdir -p -- "$folder"
}
release_folder_seal() { # release_folder_seal FOLDER: checksums, the list, and the contents shown
    local folder=$1
    (cd "$folder" && find . -type f ! -name SHA256SUMS ! -name "$release_marker" -printf '%P\n' |
        LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
    local files
    files=$(cd "$folder" && find . -type f ! -name "$release_marker" -printf '%P\n' | LC_ALL=C sort)
    echo "$files" >"$folder/$release_marker"
    echo "$(basename "$0" .sh): $folder/ holds:"
    sed 's/^/  /' "$folder/$release_marker"
}
