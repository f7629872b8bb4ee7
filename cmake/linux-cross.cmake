# What the toolchain files of the Linux cross builds share; each sets
# CMAKE_SYSTEM_PROCESSOR, CMAKE_LIBRARY_ARCHITECTURE (Debian's name of the
# target, which also names its cross compiler) and CAPTOOLS_QEMU (qemu's
# user-mode emulator for that processor), then includes this file.
#
# The build compiles with Debian's cross compiler, against Debian's packages
# of the target's architecture installed beside this machine's own
# (multiarch): their libraries and CMake files lie under
# /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}. Qt's build tools (moc, uic, rcc)
# are this machine's, from /usr. The tests and any other program of the
# target that the build runs go through the emulator, named here, since the
# machine may not hand such programs to qemu by itself.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)

set(QT_HOST_PATH /usr)
# -L /: the target's loader and libraries are in the machine's own tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CAPTOOLS_QEMU} -L /)
