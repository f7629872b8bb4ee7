#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (arm64) and writes
# dist-arm64/; see scripts/build-arm.sh, which does it, and its settings.
exec bash "$(dirname "$0")/build-arm.sh" arm64
