# Helpers for the Qt programs and their tests.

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
