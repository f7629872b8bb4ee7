#!/usr/bin/env bash
# The big-endian stage of the test run: the two cores' tests (no toolkit)
# cross-built for s390x, linked statically, and run under qemu's user-mode
# emulator, so that no result comes to depend on byte order. It is the
# s390x preset's workflow; the settings are presets.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/presets.sh
own_preset_dir s390x # missing, empty or ours; see own-dirs.sh
bash scripts/setup.sh s390x
preset_workflow s390x
