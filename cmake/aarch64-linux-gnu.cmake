# Cross-compiling for 64-bit ARM Linux (Debian's arm64) with Debian's cross
# compiler and arm64 packages; see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CAPTOOLS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
