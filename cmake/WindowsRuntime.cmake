# What the Windows programs load at run time besides themselves: Qt's DLLs,
# plugins and translations and MinGW's runtime. Each is copied, stripped, beside the built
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

# Qt's translations of its own texts (context menus, standard buttons), in a
# "translations" folder beside the programs, where they look for them
# (common/qt_translations.h): the catalogue of Qt's widgets in every
# language Qt has one for, but English, whose catalogue is empty. They are
# data, the same for every processor, so Debian's serve, of the same Qt
# version as the Windows Qt.
set(CAPTOOLS_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH
    "Qt's translations (Debian's qt6-translations-l10n), shipped with the Windows programs")
execute_process(COMMAND dpkg-query -W -f=\${Version} qt6-translations-l10n
    OUTPUT_VARIABLE translations_version ERROR_QUIET)
if(NOT translations_version MATCHES "^${Qt6_VERSION}-")
    message(FATAL_ERROR "Qt's translations in ${CAPTOOLS_QT_TRANSLATIONS_DIR} are not those of "
        "Qt ${Qt6_VERSION} (qt6-translations-l10n is [${translations_version}])")
endif()
file(GLOB qt_translations ${CAPTOOLS_QT_TRANSLATIONS_DIR}/qtbase_*.qm)
list(FILTER qt_translations EXCLUDE REGEX "/qtbase_en[.]qm$")
if(NOT qt_translations)
    message(FATAL_ERROR "no qtbase_*.qm in ${CAPTOOLS_QT_TRANSLATIONS_DIR} (package qt6-translations-l10n)")
endif()
foreach(source IN LISTS qt_translations)
    get_filename_component(name ${source} NAME)
    set(output ${captools_runtime_dir}/translations/${name})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
    install(FILES ${output} DESTINATION translations)
    list(APPEND captools_runtime_files ${output})
endforeach()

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
