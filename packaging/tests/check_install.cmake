# Installs the built tree with prefix /usr into a scratch DESTDIR and checks
# what lands there: exactly the expected files, icons whose pictures have the
# size their folder names, desktop entries whose program and icon are
# installed, and metainfo files whose newest release is this version.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DEXPECTED=... -DVERSION=... -P check_install.cmake
include(${CMAKE_CURRENT_LIST_DIR}/file_lists.cmake)

# WORK_DIR is this test's own scratch folder, a fixed one in the build tree
# (packaging/tests/CMakeLists.txt), so it is emptied whole.
file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")
set(ENV{DESTDIR} "${root}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT installed)
read_expected_files("${EXPECTED}" expected)
expect_same_files("The installed tree" "${installed}" "${expected}")

foreach(path IN LISTS installed)
    if(path MATCHES "/icons/hicolor/([0-9]+)x([0-9]+)/apps/[^/]+\\.png$")
        set(want "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}")
        # Width and height are the first two fields of the IHDR chunk,
        # 32-bit big-endian, right after the signature and chunk header.
        file(READ "${root}/${path}" header OFFSET 16 LIMIT 8 HEX)
        string(SUBSTRING "${header}" 0 8 width)
        string(SUBSTRING "${header}" 8 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(NOT "${width}x${height}" STREQUAL want)
            message(SEND_ERROR "${path} is ${width}x${height}, not ${want}")
        endif()
    elseif(path MATCHES "/applications/[^/]+\\.desktop$")
        file(STRINGS "${root}/${path}" exec REGEX "^Exec=")
        file(STRINGS "${root}/${path}" icon REGEX "^Icon=")
        string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
        string(REGEX REPLACE "^Icon=" "" icon "${icon}")
        if(NOT EXISTS "${root}/usr/bin/${exec}")
            message(SEND_ERROR "${path} starts [${exec}], which is not installed in /usr/bin")
        endif()
        if(NOT EXISTS "${root}/usr/share/icons/hicolor/scalable/apps/${icon}.svg"
           OR NOT EXISTS "${root}/usr/share/icons/hicolor/48x48/apps/${icon}.png")
            message(SEND_ERROR "${path} names icon [${icon}], which is not installed")
        endif()
    elseif(path MATCHES "/metainfo/[^/]+\\.xml$")
        file(STRINGS "${root}/${path}" releases REGEX "<release ")
        list(GET releases 0 newest)
        string(FIND "${newest}" "version=\"${VERSION}\"" found)
        if(found EQUAL -1)
            message(SEND_ERROR "${path}: the newest release is not ${VERSION}: ${newest}")
        endif()
    endif()
endforeach()
