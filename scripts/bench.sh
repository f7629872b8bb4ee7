#!/usr/bin/env bash
# Sets up, builds the benchmarks (optimised, with symbols for a
# profiler, in a build directory of their own), runs every one of them and the
# start-up comparison, and prints each result as a ratio to its baseline.
# Benchmarks are not tests: a missed target is printed, and the script still
# succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-dirs.sh
build=${CAPTOOLS_BENCH_BUILD_DIR:-build-bench}
own_build_dir "$build" CAPTOOLS_BENCH_BUILD_DIR # missing, empty or ours; see own-dirs.sh
bash scripts/setup.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAPTOOLS_BUILD_BENCHMARKS=ON
cmake --build "$build"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
ratio_inputs=()
for benchmark in bench_cores bench_codecalc_window bench_unitcalc_window; do
    echo "== $benchmark"
    "$build/bench/$benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$benchmark.json" --benchmark_out_format=json
    ratio_inputs+=("$benchmark=$results/$benchmark.json")
done

echo
python3 bench/ratios.py "${ratio_inputs[@]}"
echo
python3 bench/startup.py --runs 21 \
    --program codecalc="$build/codecalc/codecalc" \
    --program unitcalc="$build/unitcalc/unitcalc" \
    --bare "$build/bench/bare_window"
