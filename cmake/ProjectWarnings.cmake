# Warnings as a target of their own, so each target opts in with
# target_link_libraries instead of global flags.
add_library(captools_warnings INTERFACE)
add_library(captools::warnings ALIAS captools_warnings)
if(MSVC)
    target_compile_options(captools_warnings INTERFACE /W4)
else()
    # Implicit narrowing and sign changes, C casts and names hiding names are
    # where number code goes wrong quietly.
    target_compile_options(captools_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
endif()

# On in CI (scripts/test.sh), so that a warning fails the build that checks it.
option(CAPTOOLS_WARNINGS_AS_ERRORS "Treat the project's compiler warnings as errors" OFF)
if(CAPTOOLS_WARNINGS_AS_ERRORS)
    if(MSVC)
        target_compile_options(captools_warnings INTERFACE /WX)
    else()
        target_compile_options(captools_warnings INTERFACE -Werror)
    endif()
endif()
