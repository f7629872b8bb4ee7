#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (arm64) on this Debian
# machine, against Debian's own arm64 Qt installed beside the machine's, and
# writes dist-arm64/: the Debian package, whose dependencies dpkg-shlibdeps
# finds in the arm64 libraries' symbols files.
#   CAPTOOLS_ARM64_BUILD_DIR     the build folder (default build-arm64)
#   CAPTOOLS_WARNINGS_AS_ERRORS  ON to fail on any compiler warning
# An earlier run's packages/ (in the build folder) and dist-arm64/ are
# replaced; a folder of that name that holds anything else stops the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-dirs.sh
bash scripts/setup.sh arm64

build=${CAPTOOLS_ARM64_BUILD_DIR:-build-arm64}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCAPTOOLS_WARNINGS_AS_ERRORS="${CAPTOOLS_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$build" --parallel "$(nproc)"
package='captools_*_arm64.deb'
# CPack's own staging folder and the package.
fresh_dir "$build/packages" _CPack_Packages "$package"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"

fresh_dir dist-arm64 "$package" SHA256SUMS
cp "$build"/packages/$package dist-arm64/
(cd dist-arm64 && sha256sum $package >SHA256SUMS)
echo "build-arm64: dist-arm64/ holds:"
(cd dist-arm64 && find . -type f -printf '  %P\n' | sort)
