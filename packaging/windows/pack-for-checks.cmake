# Packs the built tree afresh for the package checks, into a folder of its
# own:
#   cmake -DCPACK=... -DCONFIG=CPackConfig.cmake -DOUT=... -DSOURCE=... -P pack-for-checks.cmake
# Stripping stamps each package's programs with the time it runs, unless
# SOURCE_DATE_EPOCH says another, so both packages get one time, as a
# release's do (scripts/release.sh): the one given, or the last commit's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR epoch STREQUAL "")
        set(epoch 315532800) # outside a checkout: 1980, where a zip's times start
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# OUT is this test's own folder in the build tree, so it is emptied whole.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -B "${OUT}" COMMAND_ERROR_IS_FATAL ANY)
