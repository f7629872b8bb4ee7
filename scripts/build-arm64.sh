#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (arm64) and writes the
# release folder arm64/; see scripts/build-arm.sh, which does it.
exec bash "$(dirname "$0")/build-arm.sh" arm64
