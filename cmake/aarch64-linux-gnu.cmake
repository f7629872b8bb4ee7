# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler, against
# Debian's arm64 packages installed beside this machine's own (multiarch):
# their libraries and CMake files lie under /usr/lib/aarch64-linux-gnu. Qt's
# build tools (moc, uic, rcc) are this machine's, from /usr. The tests and
# any other arm64 program that the build runs go through qemu's user-mode
# emulator, named here, since the machine may not hand arm64 programs to
# qemu by itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)

set(QT_HOST_PATH /usr)
# -L /: the arm64 loader and libraries are in the machine's own tree.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /)
