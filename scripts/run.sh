#!/usr/bin/env bash
# Sets up what building and running need, builds both calculators (the run
# preset: Release, no tests) and starts them. The settings are presets.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/presets.sh
own_preset_dir run # missing, empty or ours; see own-dirs.sh
build=$(preset_dir run)
bash scripts/setup.sh run

preset_configure run
preset_build run
"$build/codecalc/codecalc" &
"$build/unitcalc/unitcalc" &
wait
