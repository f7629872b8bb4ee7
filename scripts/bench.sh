#!/usr/bin/env bash
# Sets up, builds the benchmarks (the bench preset: optimised, with symbols
# for a profiler, in a build folder of their own), runs every one of them and
# the start-up comparison, and prints each result as a ratio to its baseline.
# Benchmarks are not tests: a missed target is printed, and the script still
# succeeds. The settings are presets.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/presets.sh
own_preset_dir bench # missing, empty or ours; see own-dirs.sh
build=$(preset_dir bench)
bash scripts/setup.sh

preset_configure bench
preset_build bench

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
