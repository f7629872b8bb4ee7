# Cross-compiling for 32-bit ARM Linux with hardware floating point
# (Debian's armhf: ARMv7, as on a Raspberry Pi 2 or later) with Debian's
# cross compiler and armhf packages; see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CAPTOOLS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
