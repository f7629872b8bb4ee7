# Run by cpack once it has installed into its staging folder: the
# installer's list of files to install and its uninstaller's list of files
# and folders to remove, written out one by one in byte order, so that the
# installer holds them in the same order on any filesystem (CPack's own lists
# and NSIS's "File /r" follow the order of the folder listing).
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "nothing to install in ${CPACK_TEMPORARY_DIRECTORY}")
endif()

set(install "")
set(delete "")
set(folders "")
set(out_path "-")
# nsis_path(PATH VARIABLE): a relative path as NSIS reads it.
function(nsis_path path variable)
    # "$" starts a variable there.
    string(REPLACE "$" "$$" path "${path}")
    string(REPLACE "/" "\\" path "${path}")
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS files)
    nsis_path("${file}" nsis_file)
    get_filename_component(folder "${file}" DIRECTORY)
    nsis_path("${folder}" nsis_folder)
    if(NOT folder STREQUAL out_path)
        if(folder STREQUAL "")
            string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "    SetOutPath \"$INSTDIR\\${nsis_folder}\"\n")
        endif()
        set(out_path "${folder}")
    endif()
    string(APPEND install "    File \"\${INST_DIR}\\${nsis_file}\"\n")
    string(APPEND delete "    Delete \"$INSTDIR\\${nsis_file}\"\n")
    # Every folder on the way, for the uninstaller to remove once empty.
    while(NOT folder STREQUAL "")
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()

# A folder's own folders sort after it, so in reverse order they come first.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
set(remove "")
foreach(folder IN LISTS folders)
    nsis_path("${folder}" folder)
    string(APPEND remove "    RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()

set(CPACK_CAPTOOLS_INSTALL_FILES "${install}")
set(CPACK_CAPTOOLS_DELETE_FILES "${delete}")
set(CPACK_CAPTOOLS_DELETE_FOLDERS "${remove}")
