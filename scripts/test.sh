#!/usr/bin/env bash
# Sets up, builds and runs every test, Linux stages first, then arm64 and
# armhf and big-endian s390x under qemu, then Windows under wine; ends by
# checking that the release packages are reproducible. Each stage is a
# preset of CMakePresets.json, in its folder under CAPTOOLS_BUILD_DIR (see
# presets.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/presets.sh
# Every build folder of the run is checked before anything builds, so a
# setting pointed at a folder that is not ours stops the run at once, not
# after the stages before it (see own-dirs.sh). The Linux stages' own are
# marked here; each later stage marks its own when it starts.
own_preset_check fuzz asan release arm64 armhf s390x windows
own_dir_check "$(preset_dir repro)" CAPTOOLS_BUILD_DIR
own_preset_dir fuzz asan release
bash scripts/setup.sh

stage() { # stage NAME COMMAND...: runs one stage and says how long it took
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "$name stage took $((SECONDS - start)) s"
}

# ---- Fuzzing: each libFuzzer target of the cores for a bounded time
# (CAPTOOLS_FUZZ_SECONDS, 20 by default), as many at once as there are
# cores; any finding fails the run, its input kept in the build folder's
# fuzz/findings/. New inputs go to the build tree; the committed seeds under
# fuzz/corpus are only read.
stage fuzzing preset_workflow fuzz

# ---- The whole suite, windows included, under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang; the normal build below uses the default
# compiler). The suppressions cover leaks of Debian's uninstrumented
# libraries only; see the file. clang-tidy is left to the normal build,
# which reads the same code.
stage sanitizer preset_workflow asan

# ---- The normal build and every test. It is the
# Release build that the README installs, with warnings as errors, so that it
# stays free of them. The benchmarks are built too, and run once each as
# tests, so that they stay working; measuring is scripts/bench.sh's job.
stage release preset_workflow release

# The stages below run one after the other: each keeps every core busy on
# its own (compiling, or qemu and wine running the tests), so on a small
# machine two at once would only take as long, with twice the memory.

# ---- The ARM programs, 64-bit (arm64) and 32-bit (armhf), each
# cross-built with warnings as errors, their tests and their package's
# checks, each ARM program run by qemu.
for arch in arm64 armhf; do
    stage "$arch" env CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/test-arm.sh "$arch"
done

# ---- The cores' tests cross-built for s390x, big-endian, under qemu.
stage s390x bash scripts/test-s390x.sh

# ---- The Windows programs, cross-built with warnings as errors, their tests
# and their packages' checks under wine. The first run on a machine builds
# the Windows Qt into a cache (see the script).
stage Windows bash scripts/test-windows.sh

# ---- The release packages, the Debian package and the Windows zip and
# installer, built a second time from a copy of the checkout at another
# path, equal the first byte for byte. The Windows stage's folder is the
# first Windows build.
stage reproducibility env CAPTOOLS_WARNINGS_AS_ERRORS=ON bash scripts/check-reproducible.sh
