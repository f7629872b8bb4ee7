#!/usr/bin/env bash
# A stress check of the real programs' start, run by hand (the test command
# does not run it): in each build folder given, each program's smoke test
# (a real window on a virtual X server, through the build's emulator where
# it has one) is started STARTS times, JOBS at once, pinned to CPUS; every
# failure is counted and its output kept. Then the smoke tests of all the
# folders run at the same time, each under `ctest --repeat until-fail:REPEAT`.
#   stress-smoke.sh [BUILD_FOLDER...]
# The folders are build folders the test command or a workflow made; by
# default the arm64 and armhf presets' (build/arm64, build/armhf). Settings: CAPTOOLS_STRESS_STARTS (100),
# CAPTOOLS_STRESS_JOBS (8), CAPTOOLS_STRESS_CPUS (0,1), CAPTOOLS_STRESS_REPEAT
# (20). It writes only into a new temporary folder, which it names, and
# deletes that folder when nothing failed. The smoke harness retries
# nothing, so every failure counts as one.
set -euo pipefail
# The folders given are read from where the caller stands.
folders=()
for build in "$@"; do folders+=("$(realpath -m -- "$build")"); done
set -- "${folders[@]}"
cd "$(dirname "$0")/.."
source scripts/presets.sh
starts=${CAPTOOLS_STRESS_STARTS:-100}
jobs=${CAPTOOLS_STRESS_JOBS:-8}
cpus=${CAPTOOLS_STRESS_CPUS:-0,1}
repeat=${CAPTOOLS_STRESS_REPEAT:-20}
[ $# -gt 0 ] || set -- "$(preset_dir arm64)" "$(preset_dir armhf)"
for build in "$@"; do
    if [ ! -f "$build/CTestTestfile.cmake" ]; then
        echo "$0: $build is not a build folder with tests (no CTestTestfile.cmake)" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/captools-stress.XXXXXX")
echo "stress check: $starts starts of each program, $jobs at once on CPUs $cpus; logs in $work"

# smoke_commands BUILD FOLDER: writes each smoke test of BUILD into FOLDER
# as a file named after the test, holding its command line as NUL-separated
# words, exactly as CTest would run it.
smoke_commands() {
    ctest --test-dir "$1" -L smoke --show-only=json-v1 | python3 -c '
import json, pathlib, sys
for test in json.load(sys.stdin)["tests"]:
    pathlib.Path(sys.argv[1], test["name"]).write_text("\0".join(test["command"]))
' "$2"
}

failures=0
total=0
for build in "$@"; do
    tests="$work/$(basename "$build")-tests"
    mkdir "$tests"
    smoke_commands "$build" "$tests"
    for test in "$tests"/*; do
        [ -f "$test" ] || continue
        mapfile -d '' -t command <"$test"
        name=$(basename "$test")
        label="$(basename "$build") $name"
        logs="$work/$(basename "$build")-$name"
        mkdir "$logs"
        started=$SECONDS
        # One start a job: its output kept only when it fails.
        seq "$starts" | taskset -c "$cpus" xargs -P "$jobs" -I{} bash -c '
            logs=$1
            shift
            "$@" >"$logs/{}.log" 2>&1 && rm "$logs/{}.log" || true' _ "$logs" "${command[@]}"
        failed=$(find "$logs" -name '*.log' | wc -l)
        printf '%-28s %d of %d starts failed (%d s)\n' "$label" "$failed" "$starts" $((SECONDS - started))
        for log in $(find "$logs" -name '*.log' | sort | head -n 3); do
            sed 's/^/    /' "$log" | tail -n 5
        done
        failures=$((failures + failed))
        total=$((total + starts))
    done
done

# The smoke tests of every folder at once, each folder's run repeated until
# it fails or has passed REPEAT times.
pids=()
for build in "$@"; do
    taskset -c "$cpus" ctest --test-dir "$build" -L smoke --repeat "until-fail:$repeat" \
        -j "$jobs" --output-on-failure >"$work/ctest-$(basename "$build").log" 2>&1 &
    pids+=("$!")
done
ctest_failures=0
for i in "${!pids[@]}"; do
    build=${*:i+1:1}
    if wait "${pids[$i]}"; then
        echo "$(basename "$build"): smoke tests passed $repeat times in a row under ctest"
    else
        echo "$(basename "$build"): smoke tests FAILED under ctest --repeat until-fail:$repeat"
        tail -n 20 "$work/ctest-$(basename "$build").log" | sed 's/^/    /'
        ctest_failures=$((ctest_failures + 1))
    fi
done

echo "stress check: $failures of $total starts failed, $ctest_failures of $# ctest runs failed, 0 retries"
if [ "$failures" -eq 0 ] && [ "$ctest_failures" -eq 0 ]; then
    rm -r "$work"
    exit 0
fi
echo "the failures' logs are in $work"
exit 1
