# Helpers for the Qt programs and their tests.

# captools::qt: Qt Widgets as every target of the project uses it. Only
# connections with a context object, so that no slot outlives its receiver.
add_library(captools_qt INTERFACE)
add_library(captools::qt ALIAS captools_qt)
target_link_libraries(captools_qt INTERFACE Qt6::Widgets)
target_compile_definitions(captools_qt INTERFACE QT_NO_CONTEXTLESS_CONNECT)

# captools_compile_resources(TARGET): compiles the target's .qrc files into it.
# qt_standard_project_setup() turns on moc and uic only. The build machine's
# rcc compresses with zstd by default, which a Qt cross-built without zstd
# cannot read (its QtCore lacks the decoder), so cross builds use zlib.
function(captools_compile_resources target)
    set_target_properties(${target} PROPERTIES AUTORCC ON)
    if(CMAKE_CROSSCOMPILING)
        set_property(TARGET ${target} APPEND PROPERTY AUTORCC_OPTIONS --no-zstd)
    endif()
endfunction()

# Under wine the windows are real ones on one shared screen, whose focus and
# activation would pass between window tests run side by side (elsewhere, on
# the offscreen platform, each test has its own): those tests take this lock,
# while the others (the core tests, and the package checks, each on a screen
# and prefix of its own) run beside them.
set(captools_wine_screen captools_wine_screen)

# captools_add_window_test(NAME SOURCE... LINK WINDOW_LIBRARY [LABELS LABEL...]):
# a Qt Test program that drives the real window, registered with CTest,
# labelled window and LABELs.
function(captools_add_window_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LINK" "LABELS")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name}
        PRIVATE ${arg_LINK} captools::guitest captools::warnings captools::sanitizers
                captools::hardening)
    add_test(NAME ${name} COMMAND ${name})
    set(labels window ${arg_LABELS})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${captools_wine_screen})
    endif()
endfunction()

# captools_add_monkey_test(NAME SOURCE... LINK WINDOW_LIBRARY): a window test
# that runs a seeded monkey, labelled window and monkey. Its length is a count of actions
# (MONKEY_ACTIONS), not a time; Qt Test's own limit per test function, 5
# minutes unless QTEST_FUNCTION_TIMEOUT says otherwise, is widened to 30 so
# that no machine misses it: a monkey takes about a second natively and up
# to half a minute under qemu, and a hung one still ends well within a CI
# job's time.
function(captools_add_monkey_test name)
    captools_add_window_test(${name} ${ARGN} LABELS monkey)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT QTEST_FUNCTION_TIMEOUT=1800000)
endfunction()

# captools_add_scaled_window_test(TEST SCALE FUNCTION...): runs the named
# test functions of the window test TEST again with QT_SCALE_FACTOR=SCALE,
# registered as TEST_at_SCALEx.
function(captools_add_scaled_window_test test scale)
    add_test(NAME ${test}_at_${scale}x COMMAND ${test} ${ARGN})
    set_tests_properties(${test}_at_${scale}x PROPERTIES ENVIRONMENT QT_SCALE_FACTOR=${scale}
                                                         LABELS window)
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        set_tests_properties(${test}_at_${scale}x PROPERTIES RESOURCE_LOCK ${captools_wine_screen})
    endif()
endfunction()

# captools_add_smoke_test(PROGRAM [WAYLAND_STEPS STEP...] [SWAY_STEPS STEP...]):
# on Linux, starts the built program in a real window and checks the caption
# that captools_add_program gave it; in a native build also on headless
# Wayland compositors (label wayland), where the window must map with that
# caption and its desktop id, then pass the STEPs of
# scripts/accessible-steps.py, read and driven through its accessibility:
# on weston, which leaves title bars to the programs (PROGRAM_wayland), and
# on sway, which draws them (PROGRAM_sway).
function(captools_add_smoke_test program)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WAYLAND_STEPS;SWAY_STEPS")
    get_property(caption TARGET ${program} PROPERTY CAPTOOLS_CAPTION)
    # The smoke script drives an X server's windows of Linux programs, those
    # of another processor through the emulator that runs the tests; on
    # Windows the package tests start each shipped program instead.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        add_test(NAME ${program}_smoke
            COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/smoke-window.sh "${caption}"
                    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
        set_tests_properties(${program}_smoke PROPERTIES LABELS smoke)
    endif()
    # The compositor, the session bus and the accessibility registry are
    # this machine's programs.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
        add_test(NAME ${program}_wayland
            COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/smoke-wayland.sh "${caption}"
                    ${captools_id_prefix}.${program} $<TARGET_FILE:${program}> ${arg_WAYLAND_STEPS})
        # The program ends by its own close button, so a sanitized build
        # reports what Qt's Wayland platform keeps to the end; only full
        # stacks name that library, as its suppression needs.
        set_tests_properties(${program}_wayland PROPERTIES LABELS "smoke;wayland"
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
        add_test(NAME ${program}_sway
            COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/smoke-wayland.sh --sway "${caption}"
                    ${captools_id_prefix}.${program} $<TARGET_FILE:${program}> ${arg_SWAY_STEPS})
        set_tests_properties(${program}_sway PROPERTIES LABELS "smoke;wayland")
    endif()
endfunction()

# captools_add_window_library(NAME SOURCE... CORE CORE_LIBRARY): a program's
# window class with its pictures (.qrc) and its generated settings headers,
# as an object library: the program and the window tests link the same
# objects, resource registration included.
function(captools_add_window_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CORE" "")
    add_library(${name} OBJECT ${arg_UNPARSED_ARGUMENTS})
    captools_compile_resources(${name})
    target_include_directories(${name}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/window ${CMAKE_CURRENT_BINARY_DIR}/generated)
    target_link_libraries(${name}
        PUBLIC ${arg_CORE} captools::qt
        PRIVATE captools::warnings captools::sanitizers captools::hardening)
endfunction()

# The Windows language id of each interface language, named as the desktop
# entries' locales.
set(captools_windows_language_en 0409) # US English
set(captools_windows_language_es 0C0A) # Spanish

# captools_desktop_value(PROGRAM KEY VARIABLE [LANGUAGE]): a key of the
# program's desktop entry in the language of its interface (CAPTOOLS_LANGUAGE;
# the entries' untranslated keys are English), which names and describes the
# program where only one language is shown, as on Windows; or in LANGUAGE.
function(captools_desktop_value program key variable)
    if(ARGC GREATER 3)
        set(language ${ARGV3})
    else()
        get_property(language TARGET ${program} PROPERTY CAPTOOLS_LANGUAGE)
    endif()
    set(pattern "^${key}=")
    if(NOT language STREQUAL "en")
        set(pattern "^${key}\\[${language}\\]=")
    endif()
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/${captools_id_prefix}.${program}.desktop line
        REGEX "${pattern}" ENCODING UTF-8 LIMIT_COUNT 1)
    string(REGEX REPLACE "${pattern}" "" value "${line}")
    if(value STREQUAL "")
        message(FATAL_ERROR "the desktop entry of ${program} has no ${key} in ${language}")
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# captools_add_windows_resources(PROGRAM): the program's icon (the first icon
# resource is the one Explorer shows) and its version information, named and
# described as in its desktop entry, in the language of its interface.
function(captools_add_windows_resources program)
    captools_desktop_value(${program} Name rc_name)
    captools_desktop_value(${program} GenericName rc_description)
    set(rc_program ${program})
    set(rc_icon ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/${program}.ico)
    get_property(language TARGET ${program} PROPERTY CAPTOOLS_LANGUAGE)
    set(rc_language ${captools_windows_language_${language}})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/generated/${program}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${rc} @ONLY)
    target_sources(${program} PRIVATE ${rc})
    # The resource compiler reads the generated file as UTF-8 ("ó", "µ").
    set_source_files_properties(${rc}
        PROPERTIES COMPILE_OPTIONS --codepage=65001 OBJECT_DEPENDS ${rc_icon})
endfunction()

# captools_add_program(NAME WINDOW_LIBRARY CAPTION TEXT LANGUAGE LOCALE):
# a program from its window library and its window/main.cpp (which loads
# Qt's translations and shows the window, in a frame of its own where
# needed: common/); a GUI program
# on Windows (no console window), with its icon and version information
# there, installed with the others. CAPTION is its window's caption, which
# the smoke and package tests check (CAPTOOLS_CAPTION); LANGUAGE that of its
# interface (CAPTOOLS_LANGUAGE), en or es, which its metadata speak where
# they speak one only.
function(captools_add_program name window_library)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "CAPTION;LANGUAGE" "")
    if(NOT DEFINED captools_windows_language_${arg_LANGUAGE})
        message(FATAL_ERROR "${name}: no Windows language id for LANGUAGE \"${arg_LANGUAGE}\"")
    endif()
    add_executable(${name} WIN32 window/main.cpp)
    set_property(TARGET ${name} PROPERTY CAPTOOLS_CAPTION "${arg_CAPTION}")
    set_property(TARGET ${name} PROPERTY CAPTOOLS_LANGUAGE ${arg_LANGUAGE})
    if(WIN32)
        captools_add_windows_resources(${name})
    endif()
    target_link_libraries(${name}
        PRIVATE ${window_library} captools::desktop captools::warnings captools::sanitizers
                captools::hardening)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
