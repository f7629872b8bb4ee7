# Hardening as a target of its own, linked by every target of the project
# like the warnings: what Debian builds its own packages with
# (dpkg-buildflags with hardening=+all) on every Linux build, whatever the
# processor. Windows keeps what MinGW's linker gives (ASLR with high
# entropy, DEP); there the target is empty. What is left out and how the
# packages are checked: docs/RELEASING.md, "Hardening".
add_library(captools_hardening INTERFACE)
add_library(captools::hardening ALIAS captools_hardening)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # PIE: CMake passes -fPIE and -pie to each program (policy CMP0083),
    # whatever the compiler's default.
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set_property(TARGET captools_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
    target_compile_options(captools_hardening INTERFACE
        -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
    # Full RELRO: the relocated data read-only, and every symbol bound at
    # start-up so that nothing of it stays writable.
    target_link_options(captools_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
    # The C library's checked functions work from the compiler's knowledge
    # of object sizes, which only an optimised build has (glibc warns
    # without). The sanitizer and fuzzer builds leave them out: their
    # run-time library checks the plain functions, which fortified calls
    # would bypass.
    if(NOT CAPTOOLS_SANITIZE AND NOT CAPTOOLS_BUILD_FUZZERS)
        target_compile_definitions(captools_hardening INTERFACE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
endif()
# Whether this build has all of it, as the packages' builds have: the
# package checks read its programs for it (packaging/tests).
set(captools_fully_hardened OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CAPTOOLS_SANITIZE AND NOT CAPTOOLS_BUILD_FUZZERS
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(captools_fully_hardened ON)
endif()
