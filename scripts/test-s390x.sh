#!/usr/bin/env bash
# The big-endian stage of the test run: the two cores' tests (no toolkit)
# cross-built for s390x, linked statically, and run under qemu's user-mode
# emulator, so that no result comes to depend on byte order.
#   CAPTOOLS_S390X_BUILD_DIR     the build folder (default build-s390x)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-dirs.sh
build=${CAPTOOLS_S390X_BUILD_DIR:-build-s390x}
own_build_dir "$build" CAPTOOLS_S390X_BUILD_DIR # missing, empty or ours; see own-dirs.sh
bash scripts/setup.sh s390x

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/s390x-linux-gnu.cmake" -DCAPTOOLS_BUILD_WINDOWS=OFF \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
