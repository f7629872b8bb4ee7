#!/usr/bin/env bash
# Sets up, builds and starts both calculators.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-dirs.sh
build=${CAPTOOLS_BUILD_DIR:-build}
own_build_dir "$build" CAPTOOLS_BUILD_DIR # missing, empty or ours; see own-dirs.sh
bash scripts/setup.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target codecalc unitcalc
"$build/codecalc/codecalc" &
"$build/unitcalc/unitcalc" &
wait
