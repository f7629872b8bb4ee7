# Cross-compiling the cores' tests for s390x, a big-endian processor, with
# Debian's cross compiler. Linked statically, they run under qemu's
# user-mode emulator without an s390x library tree; no toolkit is built.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static)
