# Helpers shared by the install and package checks.

# read_expected_files(PATH OUT): the paths listed in PATH, one a line,
# without blank lines and # comments, sorted.
function(read_expected_files path out)
    file(STRINGS "${path}" lines)
    set(files)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#")
            list(APPEND files "${line}")
        endif()
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# expect_same_files(WHAT ACTUAL EXPECTED): reports every missing and every
# unexpected path at once, so one run shows the whole difference.
function(expect_same_files what actual expected)
    set(missing ${expected})
    set(unexpected ${actual})
    if(actual)
        list(REMOVE_ITEM missing ${actual})
    endif()
    if(expected)
        list(REMOVE_ITEM unexpected ${expected})
    endif()
    if(missing OR unexpected)
        list(JOIN missing "\n  " missing_text)
        list(JOIN unexpected "\n  " unexpected_text)
        message(SEND_ERROR "${what} differs from the expected file list\n"
                           "missing:\n  ${missing_text}\nunexpected:\n  ${unexpected_text}")
    endif()
endfunction()
