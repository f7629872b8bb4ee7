# What the Windows programs load at run time besides themselves: Qt's DLLs and
# plugins and MinGW's runtime. Each is copied, stripped, beside the built
# programs and tests, laid out as it is installed, so that the tests run
# against exactly the files that the packages ship.
if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    message(FATAL_ERROR "the programs and their DLLs need one output folder")
endif()
set(captools_runtime_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set(captools_runtime_files)
# captools_runtime_file(SOURCE SUBFOLDER [TESTS_ONLY]): one file, staged, and
# installed unless only the tests load it.
function(captools_runtime_file source subfolder)
    get_filename_component(name ${source} NAME)
    set(output ${captools_runtime_dir}/${subfolder}/${name})
    string(REGEX REPLACE "/\\./" "/" output ${output})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${captools_runtime_dir}/${subfolder}
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${output} ${source}
        DEPENDS ${source}
        COMMENT "Stripping ${name} for the Windows runtime folder"
        VERBATIM)
    if(NOT ARGV2 STREQUAL "TESTS_ONLY")
        install(FILES ${output} DESTINATION ${subfolder})
    endif()
    set(captools_runtime_files ${captools_runtime_files} ${output} PARENT_SCOPE)
endfunction()

# Qt: the three libraries, the one platform plugin and the native style.
foreach(module Core Gui Widgets)
    get_target_property(dll Qt6::${module} IMPORTED_LOCATION_RELEASE)
    captools_runtime_file(${dll} .)
endforeach()
if(CAPTOOLS_BUILD_TESTS)
    get_target_property(dll Qt6::Test IMPORTED_LOCATION_RELEASE)
    captools_runtime_file(${dll} . TESTS_ONLY)
endif()
get_target_property(dll Qt6::QWindowsIntegrationPlugin IMPORTED_LOCATION_RELEASE)
captools_runtime_file(${dll} platforms)
get_target_property(dll Qt6::QWindowsVistaStylePlugin IMPORTED_LOCATION_RELEASE)
captools_runtime_file(${dll} styles)

# MinGW's C++ runtime, its unwinder and its threads, as the compiler finds them.
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll}" OR NOT EXISTS "${dll}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${name} is")
    endif()
    captools_runtime_file(${dll} .)
endforeach()

add_custom_target(windows_runtime ALL DEPENDS ${captools_runtime_files})

# The tests of a cross build run under wine.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
endif()
