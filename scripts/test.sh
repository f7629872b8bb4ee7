#!/usr/bin/env bash
# Sets up, builds and runs every test, Linux stages first, then arm64 and
# armhf and big-endian s390x under qemu, then Windows under wine; ends by
# checking that the release packages are reproducible.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every build folder of the run is checked before anything builds, so a
# setting pointed at a folder that is not ours stops the run at once, not
# after the stages before it (see own-dirs.sh). The Linux stages' own are
# marked here; each later stage marks its own when it starts.
source scripts/own-dirs.sh
fuzz_build=${CAPTOOLS_FUZZ_BUILD_DIR:-build-fuzz}
asan_build=${CAPTOOLS_ASAN_BUILD_DIR:-build-asan}
build=${CAPTOOLS_BUILD_DIR:-build}
for folder in CAPTOOLS_FUZZ_BUILD_DIR=build-fuzz CAPTOOLS_ASAN_BUILD_DIR=build-asan \
    CAPTOOLS_BUILD_DIR=build CAPTOOLS_ARM64_BUILD_DIR=build-arm64 CAPTOOLS_ARMHF_BUILD_DIR=build-armhf \
    CAPTOOLS_S390X_BUILD_DIR=build-s390x CAPTOOLS_WINDOWS_BUILD_DIR=build-windows \
    CAPTOOLS_REPRO_BUILD_DIR=build-repro; do
    setting=${folder%%=*}
    if [ "$setting" = CAPTOOLS_REPRO_BUILD_DIR ]; then
        own_dir_check "${!setting:-${folder#*=}}" "$setting"
    else
        own_build_dir_check "${!setting:-${folder#*=}}" "$setting"
    fi
done
own_build_dir "$fuzz_build" CAPTOOLS_FUZZ_BUILD_DIR
own_build_dir "$asan_build" CAPTOOLS_ASAN_BUILD_DIR
own_build_dir "$build" CAPTOOLS_BUILD_DIR
bash scripts/setup.sh

# ---- Fuzzing: each libFuzzer target of the cores for a bounded time, as
# many at once as there are cores; any finding fails the run. New inputs go
# to the build tree; the committed seeds under fuzz/corpus are only read.
# Each build folder below can be moved with its CAPTOOLS_*_BUILD_DIR.
stage_start=$SECONDS
fuzz_seconds=${CAPTOOLS_FUZZ_SECONDS:-20}
cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCAPTOOLS_BUILD_WINDOWS=OFF -DCAPTOOLS_BUILD_TESTS=OFF \
    -DCAPTOOLS_BUILD_FUZZERS=ON
cmake --build "$fuzz_build" -j "$(nproc)" --target fuzzers
mkdir -p "$fuzz_build/findings" "$fuzz_build/logs"
run_fuzzer() {
    local name=$1
    mkdir -p "$fuzz_build/corpus/$name"
    if "$fuzz_build/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 \
        -artifact_prefix="$fuzz_build/findings/$name-" \
        "$fuzz_build/corpus/$name" "fuzz/corpus/$name" >"$fuzz_build/logs/$name.log" 2>&1; then
        echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$fuzz_build/logs/$name.log"), no finding"
    else
        echo "fuzz $name: FINDING (input kept in $fuzz_build/findings/)"
        grep -A3 -E 'property broken|ERROR|runtime error' "$fuzz_build/logs/$name.log" | head -n 20
        return 1
    fi
}
# A pool of background jobs. Every fuzzer runs for the same time, so a full
# pool waits for its oldest one; waiting by pid also keeps the status of a
# job that ended early, which wait -n can miss.
fuzzers=()
findings=0
for corpus in fuzz/corpus/*/; do
    if [ ${#fuzzers[@]} -ge "$(nproc)" ]; then
        wait "${fuzzers[0]}" || findings=$((findings + 1))
        fuzzers=("${fuzzers[@]:1}")
    fi
    run_fuzzer "$(basename "$corpus")" &
    fuzzers+=("$!")
done
for pid in "${fuzzers[@]}"; do
    wait "$pid" || findings=$((findings + 1))
done
echo "fuzzing took $((SECONDS - stage_start)) s"
if [ "$findings" -ne 0 ]; then
    echo "fuzzing: $findings fuzzer(s) failed"
    exit 1
fi

# ---- The whole suite, windows included, under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang; the normal build below uses the default
# compiler). The suppressions cover leaks of Debian's uninstrumented
# libraries only; see the file. clang-tidy is left to the normal build,
# which reads the same code.
stage_start=$SECONDS
cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCAPTOOLS_SANITIZE=ON -DCAPTOOLS_CLANG_TIDY=OFF
cmake --build "$asan_build" -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$asan_build" --output-on-failure -j "$(nproc)"
echo "sanitizer build and tests took $((SECONDS - stage_start)) s"

# ---- The normal build and every test. It is the
# Release build that the README installs, with warnings as errors, so that it
# stays free of them. The benchmarks are built too, and run once each as
# tests, so that they stay working; measuring is scripts/bench.sh's job.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAPTOOLS_WARNINGS_AS_ERRORS=ON \
    -DCAPTOOLS_BUILD_BENCHMARKS=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# ---- The ARM programs, 64-bit (arm64) and 32-bit (armhf), each
# cross-built with warnings as errors, their tests and their package's
# checks, each ARM program run by qemu.
for arch in arm64 armhf; do
    stage_start=$SECONDS
    CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/test-arm.sh "$arch"
    echo "$arch stage took $((SECONDS - stage_start)) s"
done

# ---- The cores' tests cross-built for s390x, big-endian, under qemu.
stage_start=$SECONDS
CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/test-s390x.sh
echo "s390x stage took $((SECONDS - stage_start)) s"

# ---- The Windows programs, cross-built with warnings as errors, their tests
# and their packages' checks under wine. The first run on a machine builds
# the Windows Qt into a cache (see the script).
stage_start=$SECONDS
CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/test-windows.sh
echo "Windows stage took $((SECONDS - stage_start)) s"

# ---- The release packages, the Debian package and the Windows zip and
# installer, built a second time from a copy of the checkout at another
# path, equal the first byte for byte. The Windows stage's folder is the
# first Windows build.
stage_start=$SECONDS
CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/check-reproducible.sh
echo "reproducibility check took $((SECONDS - stage_start)) s"
