# Runs lintian on a Debian package as the archive's maintainers do before an
# upload, with every tag shown, pedantic and informational ones too and any
# that an override would hide, and fails on any tag.
#   cmake -DPACKAGE=... -DLINTIAN=... -P check_lintian.cmake
# PACKAGE is the package's path, or a pattern that matches one package.
file(GLOB packages "${PACKAGE}")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package at ${PACKAGE}, found [${packages}]")
endif()
execute_process(
    COMMAND "${LINTIAN}" --pedantic --display-info --show-overrides "${packages}"
    RESULT_VARIABLE result OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT tags STREQUAL "")
    message(FATAL_ERROR "lintian (${result}) on ${packages}:\n${tags}${errors}")
endif()
message(STATUS "lintian: no tags on ${packages}")
