# clang-tidy over the programs' own code (the cores and windows of both, and
# their common code; not the tests, benchmarks or fuzzers) as one test, with
# the checks of the repository's .clang-tidy: any finding fails it. Each
# file is checked with the flags this build compiles it with
# (compile_commands.json), a file per process. Native Linux builds only: a cross build's flags are the cross
# compiler's (the arm64 build's too), and the code they read is the same.
option(CAPTOOLS_CLANG_TIDY "Check the programs' code with clang-tidy, as a test" ON)

if(CAPTOOLS_CLANG_TIDY AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
    find_program(CAPTOOLS_CLANG_TIDY_BINARY NAMES clang-tidy REQUIRED)
    find_program(CAPTOOLS_RUN_CLANG_TIDY NAMES run-clang-tidy REQUIRED)
    # As many processes as the cores that this build may use (nproc heeds
    # the CPU affinity); CTest counts them all against its own -j.
    execute_process(COMMAND nproc OUTPUT_VARIABLE captools_tidy_jobs
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    add_test(NAME clang_tidy
        COMMAND ${CAPTOOLS_RUN_CLANG_TIDY} -quiet -j ${captools_tidy_jobs}
                -clang-tidy-binary ${CAPTOOLS_CLANG_TIDY_BINARY} -p ${PROJECT_BINARY_DIR}
                "/((codecalc|unitcalc)/(core|window)|common)/[^/]+[.]cpp$")
    set_tests_properties(clang_tidy PROPERTIES PROCESSORS ${captools_tidy_jobs} LABELS tidy)
endif()
