#!/usr/bin/env bash
# Sets up, builds and starts both calculators.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=${CAPTOOLS_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target codecalc unitcalc
"$build/codecalc/codecalc" &
"$build/unitcalc/unitcalc" &
wait
