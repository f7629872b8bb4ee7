# The version of a build, made from the repository alone, so whoever builds a
# commit gets the same one:
#   - a commit tagged vX.Y.Z is release X.Y.Z;
#   - any other commit is a snapshot after the last release reachable from
#     it, X.Y.Z+gitN.YYYYMMDD.HASH: N commits after that release's tag (or,
#     before the first tag, N commits in all), the commit's date (UTC) and
#     the first 7 digits of its hash;
#   - the release notes (packaging/changelog) name every release, and a
#     tagged version must be among them.
# dpkg sorts a snapshot after its release and before the next ("+" sorts
# after the end of a version, and the count comes before the date), and so
# does Windows its numeric form X.Y.Z.N (a release is X.Y.Z.0).
#
# A tree that is no git checkout of its own (a source archive, git missing,
# or a shallow clone) takes, in this order: CAPTOOLS_VERSION (a CMake variable or the
# environment; the release scripts set it, so a copy of the checkout builds
# the same version), the file captools-version.txt at its top (which a source
# archive made by CPack holds), or else the newest release of the notes,
# with a warning.
#
# Included, captools_version(SOURCE_DIR) sets, in the caller's scope:
#   captools_version          the full version (1.0.0, 1.0.0+git5.20261226.6e69d88)
#   captools_version_numeric  its numeric form for Windows (1.0.0.0, 1.0.0.5)
#   captools_version_release  the release it is or follows (1.0.0)
#   captools_version_date     its date, YYYY-MM-DD: a release's from the
#                             notes, a snapshot's from its commit
#   captools_version_source   where it came from (tag, commit, CAPTOOLS_VERSION, file, notes)
#   captools_version_depends  files whose change may change it (for CMAKE_CONFIGURE_DEPENDS)
# As a script, `cmake -DSOURCE_DIR=... -P Version.cmake` prints the full version.

set(captools_version_notes packaging/changelog)
set(captools_version_file captools-version.txt)

# The notes' releases, newest first: "VERSION;YYYY-MM-DD;..." into VARIABLE.
function(captools_release_notes source variable)
    file(STRINGS ${source}/${captools_version_notes} lines ENCODING UTF-8
        REGEX "^(captools \\(| -- )")
    set(releases "")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    foreach(line IN LISTS lines)
        if(line MATCHES "^captools \\(([0-9]+[.][0-9]+[.][0-9]+)\\) ")
            set(version ${CMAKE_MATCH_1})
        elseif(line MATCHES "^captools ")
            message(FATAL_ERROR "${captools_version_notes}: not a release (X.Y.Z): ${line}")
        elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
               AND DEFINED version)
            set(year ${CMAKE_MATCH_3})
            set(day ${CMAKE_MATCH_1})
            list(FIND months ${CMAKE_MATCH_2} month)
            math(EXPR month "${month} + 1")
            math(EXPR day "${day}")
            if(month LESS 10)
                set(month 0${month})
            endif()
            if(day LESS 10)
                set(day 0${day})
            endif()
            list(APPEND releases ${version} ${year}-${month}-${day})
            unset(version)
        else()
            message(FATAL_ERROR "${captools_version_notes}: an entry without its release's date: ${line}")
        endif()
    endforeach()
    if(NOT releases)
        message(FATAL_ERROR "${captools_version_notes} names no release")
    endif()
    set(${variable} "${releases}" PARENT_SCOPE)
endfunction()

# git ARGUMENTS... into VARIABLE, empty when it fails.
function(captools_git variable)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${captools_git_command} ${ARGN}
        WORKING_DIRECTORY ${source}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        set(output "")
    endif()
    set(${variable} "${output}" PARENT_SCOPE)
endfunction()

function(captools_version source)
    get_filename_component(source "${source}" REALPATH)
    captools_release_notes(${source} releases)
    list(GET releases 0 newest)
    set(depends ${source}/${captools_version_notes})

    set(version "")
    if(CAPTOOLS_VERSION)
        set(version "${CAPTOOLS_VERSION}")
        set(how CAPTOOLS_VERSION)
    elseif(NOT "$ENV{CAPTOOLS_VERSION}" STREQUAL "")
        set(version "$ENV{CAPTOOLS_VERSION}")
        set(how CAPTOOLS_VERSION)
    endif()

    # Only a checkout of this tree itself: a copy of it inside another
    # checkout (a build folder's) is no checkout.
    find_program(captools_git_command git)
    set(top "")
    if(NOT version AND captools_git_command)
        captools_git(top rev-parse --show-toplevel)
        if(top)
            get_filename_component(top "${top}" REALPATH)
        endif()
    endif()
    # A shallow clone cannot count its commits, so it is taken as a tree
    # without history, with a warning, rather than given a wrong count.
    if(NOT version AND top STREQUAL source)
        captools_git(shallow rev-parse --is-shallow-repository)
        if(shallow STREQUAL "true")
            message(WARNING "${source} is a shallow clone, whose commits cannot be counted: "
                "fetch its history (git fetch --unshallow) or set CAPTOOLS_VERSION")
            set(top "")
        endif()
    endif()
    if(NOT version AND top STREQUAL source)
        captools_git(hash rev-parse --verify HEAD)
        if(NOT hash)
            message(FATAL_ERROR "${source} is a git checkout without a commit: set CAPTOOLS_VERSION")
        endif()
        string(SUBSTRING ${hash} 0 7 hash)
        # The nearest release tag; others starting alike (v1.1.0-rc1) are
        # passed over.
        captools_git(tags tag --list "v[0-9]*")
        string(REPLACE "\n" ";" tags "${tags}")
        set(excludes "")
        foreach(name IN LISTS tags)
            if(NOT name MATCHES "^v[0-9]+[.][0-9]+[.][0-9]+$")
                list(APPEND excludes --exclude ${name})
            endif()
        endforeach()
        captools_git(tag describe --tags --abbrev=0 --match "v[0-9]*" ${excludes} HEAD)
        if(tag)
            string(SUBSTRING ${tag} 1 -1 base)
            captools_git(count rev-list --count ${tag}..HEAD)
        else()
            set(base ${newest})
            captools_git(count rev-list --count HEAD)
        endif()
        captools_git(date log -1 --format=%cd --date=format-local:%Y%m%d HEAD)
        if(tag AND count EQUAL 0)
            set(version ${base})
            set(how tag)
        else()
            set(version ${base}+git${count}.${date}.${hash})
            set(how commit)
        endif()
        # A new commit, branch or tag configures the build again.
        # (Only those that exist: a missing one would configure every build.)
        captools_git(ref symbolic-ref -q HEAD)
        foreach(path HEAD packed-refs refs/tags ${ref})
            captools_git(file rev-parse --path-format=absolute --git-path ${path})
            if(EXISTS "${file}")
                list(APPEND depends ${file})
            endif()
        endforeach()
    elseif(NOT version AND EXISTS ${source}/${captools_version_file})
        file(STRINGS ${source}/${captools_version_file} version LIMIT_COUNT 1)
        set(how ${captools_version_file})
        list(APPEND depends ${source}/${captools_version_file})
    elseif(NOT version)
        set(version ${newest})
        set(how notes)
        message(WARNING "${source} is no git checkout and has no ${captools_version_file}: "
            "it is called ${version}, the newest release of ${captools_version_notes}; "
            "set CAPTOOLS_VERSION to name it")
    endif()

    if(version MATCHES "^([0-9]+)[.]([0-9]+)[.]([0-9]+)(\\+git([0-9]+)[.]([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])[.][0-9a-f]+)?$")
        set(release ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
        set(parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
        if(CMAKE_MATCH_4)
            list(APPEND parts ${CMAKE_MATCH_5})
            set(date ${CMAKE_MATCH_6}-${CMAKE_MATCH_7}-${CMAKE_MATCH_8})
        else()
            list(APPEND parts 0)
        endif()
    else()
        message(FATAL_ERROR "the version [${version}] (from ${how}) is neither X.Y.Z nor X.Y.Z+gitN.YYYYMMDD.HASH")
    endif()
    # Windows keeps each part of a version in 16 bits.
    foreach(part IN LISTS parts)
        if(part GREATER 65535)
            message(FATAL_ERROR "the version ${version} has a part above 65535, which Windows cannot hold")
        endif()
    endforeach()
    list(FIND releases ${release} index)
    if(index EQUAL -1)
        message(FATAL_ERROR "${version} (from the ${how}): ${captools_version_notes} does not name "
            "release ${release}: a release's notes come before its tag")
    endif()
    if(version STREQUAL release)
        math(EXPR index "${index} + 1")
        list(GET releases ${index} date)
    endif()
    list(JOIN parts . numeric)
    set(captools_version ${version} PARENT_SCOPE)
    set(captools_version_numeric ${numeric} PARENT_SCOPE)
    set(captools_version_release ${release} PARENT_SCOPE)
    set(captools_version_date ${date} PARENT_SCOPE)
    set(captools_version_source ${how} PARENT_SCOPE)
    set(captools_version_depends ${depends} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT SOURCE_DIR)
        get_filename_component(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
    endif()
    captools_version(${SOURCE_DIR})
    if(FIELDS)
        # The table test's view: every result, one a line.
        foreach(field version version_numeric version_release version_date version_source)
            execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${field}=${captools_${field}}")
        endforeach()
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${captools_version}")
    endif()
endif()
