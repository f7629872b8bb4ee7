#!/usr/bin/env bash
# Cross-builds both programs for 32-bit ARM Linux (armhf) and writes the
# release folder armhf/; see scripts/build-arm.sh, which does it.
exec bash "$(dirname "$0")/build-arm.sh" armhf
