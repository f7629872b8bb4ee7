# Builds the Debian package of the built tree into a scratch folder and checks
# it: the expected files and their modes, the shared-library dependencies
# found by dpkg-shlibdeps and the fonts and translations besides them, the
# recommendations, the installed size, the version and, when given (a cross
# build's), the architecture.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DEXPECTED=... -DVERSION=...
#         -DCPACK=... -DDPKG_DEB=... [-DARCHITECTURE=...] -P check_deb.cmake
include(${CMAKE_CURRENT_LIST_DIR}/file_lists.cmake)

# WORK_DIR is this test's own scratch folder, a fixed one in the build tree
# (packaging/tests/CMakeLists.txt), so it is emptied whole.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB packages "${WORK_DIR}/captools_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one captools_*.deb in ${WORK_DIR}, found [${packages}]:\n${output}")
endif()

# Regular files only ("-" in the mode), as paths from the root. The test
# runs under umask 077 (packaging/tests/CMakeLists.txt), yet every entry has
# the modes of a Debian package, and the Installed-Size is dpkg-gencontrol's
# sum of the entries (each file in whole KiB, 1 for anything else), however
# large the filesystem says the folders are.
execute_process(COMMAND "${DPKG_DEB}" -c "${packages}" OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" listing "${listing}")
set(packaged)
set(installed_kib 0)
foreach(line IN LISTS listing)
    if(line MATCHES "^-[^ ]* .* \\./(.+)$")
        list(APPEND packaged "${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "^(-rw-r--r--|-rwxr-xr-x) [^ ]+ +([0-9]+) ")
        math(EXPR installed_kib "${installed_kib} + (${CMAKE_MATCH_2} + 1023) / 1024")
    elseif(line MATCHES "^drwxr-xr-x ")
        math(EXPR installed_kib "${installed_kib} + 1")
    elseif(NOT line STREQUAL "")
        message(SEND_ERROR "not a folder with mode 0755 or a file with 0644 or 0755: ${line}")
    endif()
endforeach()
list(SORT packaged)
read_expected_files("${EXPECTED}" expected)
expect_same_files("The package" "${packaged}" "${expected}")

# The version as a regular expression ("+" and "." are special there).
string(REGEX REPLACE "([.+])" "[\\1]" version_pattern "${VERSION}")
# Each check: control field, then a regular expression its value must match.
set(checks
    "Package" "^captools$"
    "Version" "^${version_pattern}$"
    "Depends" "(^|, )libqt6widgets6( |,|$)"
    "Depends" "(^|, )fonts-liberation2(,|$)"
    "Depends" "(^|, )qt6-translations-l10n(,|$)"
    "Recommends" "(^|, )qt6-wayland( |,|$)"
    "Installed-Size" "^${installed_kib}$")
if(ARCHITECTURE)
    list(APPEND checks "Architecture" "^${ARCHITECTURE}$")
endif()
while(checks)
    list(POP_FRONT checks field pattern)
    execute_process(COMMAND "${DPKG_DEB}" -f "${packages}" ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT value MATCHES "${pattern}")
        message(SEND_ERROR "${field} is [${value}], which does not match [${pattern}]")
    endif()
endwhile()
