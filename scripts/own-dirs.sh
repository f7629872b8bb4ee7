# Sourced by the scripts that replace a folder they wrote before. A setting
# may point such a folder anywhere, so a script removes one only when it is
# certainly its own, and refuses any other without touching it.

# refuse_dir DIR WHY: says on standard error that DIR is left alone, and why;
# fails.
refuse_dir() {
    printf '%s: %s; it is left as it is (move it away or choose another folder)\n' "$1" "$2" >&2
    return 1
}

# holds_only DIR [PATTERN...]: true when DIR is missing, or is a readable
# folder (not a link to one) each of whose entries is named by one of the
# shell PATTERNs: with no PATTERN, when DIR is missing or empty.
holds_only() {
    local dir=$1 name pattern
    shift
    if [ ! -e "$dir" ] && [ ! -L "$dir" ]; then return 0; fi
    if [ -L "$dir" ] || [ ! -d "$dir" ] || [ ! -r "$dir" ] || [ ! -x "$dir" ]; then return 1; fi
    while IFS= read -r -d '' name; do
        for pattern in "$@"; do
            # Unquoted, so that it matches as a pattern.
            [[ $name == $pattern ]] && continue 2
        done
        return 1
    done < <(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\0')
    return 0
}

# fresh_dir DIR PATTERN...: leaves DIR a new empty folder. An existing DIR is
# removed first only when it holds nothing but entries named by the PATTERNs,
# the names that the calling script writes there; any other is refused.
fresh_dir() {
    local dir=$1
    holds_only "$@" || { refuse_dir "$dir" "it holds files that this script did not write"; return; }
    rm -rf -- "$dir"
    mkdir -p -- "$dir"
}
