# What debhelper would add to the Debian package, made by the build since
# CPack packs the install tree as it is: the changelog, the copyright file in
# Debian's machine-readable format, the manual pages (both gzipped, as -9n
# keeps them reproducible) and programs stripped as dh_strip strips them.
# Included by packaging/CMakeLists.txt on Linux, after CPACK_PACKAGE_CONTACT.
set(generated ${CMAKE_CURRENT_BINARY_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# The changelog is the release notes (packaging/changelog) up to the release
# this version is or follows; a build between releases adds an entry of its
# own, dated by its commit, so that the changelog names the package's
# version. The manual pages carry the same version and date.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog notes)
string(FIND "${notes}" "captools (${captools_version_release})" start)
string(SUBSTRING "${notes}" ${start} -1 notes)
if(NOT captools_version STREQUAL captools_version_release)
    # date's -R is the changelog's format in every locale.
    execute_process(COMMAND date -u -R -d "${captools_version_date} 00:00:00 UTC"
        OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ".*[.]" "" commit "${captools_version}")
    set(notes "${CPACK_PACKAGE_NAME} (${captools_version}) unstable; urgency=medium

  * A build between releases: commit ${commit} of ${captools_version_date},
    after release ${captools_version_release}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}

${notes}")
endif()
captools_write_file(${generated}/changelog "${notes}")

# The copyright file says what LICENSE says: its copyright line (read by the
# top level) and its text, in the format's paragraphs. Debian names the MIT
# licence Expat.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "^MIT License\n")
    message(FATAL_ERROR "LICENSE is not the MIT licence, which the copyright file names Expat")
endif()
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?" "" copyright_holders "${captools_copyright}")
string(FIND "${license}" "${captools_copyright}" start)
string(LENGTH "${captools_copyright}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${license}" ${start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "\n\n+" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
file(CONFIGURE OUTPUT ${generated}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: ${copyright_holders}
License: Expat
${license_text}
")
install(FILES ${generated}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Each program's window caption as the manual pages quote it
# (@codecalc_caption@): exactly as the window shows it, in roff's escapes.
# A run of blanks stays as wide as it is (unpaddable), and no word of it is
# hyphenated (\%), a web address least of all.
foreach(program IN LISTS captools_programs)
    get_property(caption TARGET ${program} PROPERTY CAPTOOLS_CAPTION)
    string(REPLACE "\\" "\\e" caption "${caption}")
    string(REPLACE "-" "\\-" caption "${caption}")
    string(REPLACE "  " "\\ \\ " caption "${caption}")
    string(REPLACE " " " \\%" caption "${caption}")
    set(${program}_caption "\\%${caption}")
endforeach()

# Each gzipped file: its template (or, the changelog, the file itself), the
# folder it is installed in.
set(pages
    ${generated}/changelog ${CMAKE_INSTALL_DOCDIR}
    man/codecalc.1.in ${CMAKE_INSTALL_MANDIR}/man1
    man/codecalc.es.1.in ${CMAKE_INSTALL_MANDIR}/es/man1
    man/unitcalc.1.in ${CMAKE_INSTALL_MANDIR}/man1)
set(gzipped)
while(pages)
    list(POP_FRONT pages template folder)
    # The name without .in, and a translation's without its language:
    # man/codecalc.es.1.in becomes codecalc.1 (in its language's folder).
    get_filename_component(name ${template} NAME)
    string(REGEX REPLACE "[.]in$" "" name "${name}")
    string(REGEX REPLACE "[.][a-z][a-z]([.][0-9])$" "\\1" name "${name}")
    set(file ${generated}/${folder}/${name})
    if(IS_ABSOLUTE ${template})
        configure_file(${template} ${file} COPYONLY)
    else()
        configure_file(${template} ${file} @ONLY)
    endif()
    add_custom_command(OUTPUT ${file}.gz
        COMMAND gzip -9nkf ${file}
        DEPENDS ${file}
        COMMENT "Compressing ${folder}/${name}"
        VERBATIM)
    list(APPEND gzipped ${file}.gz)
    install(FILES ${file}.gz DESTINATION ${folder})
endwhile()
add_custom_target(captools_debian_files ALL DEPENDS ${gzipped})

# An installing strip (cpack's, or cmake --install --strip) strips the
# programs fully, then takes away what dh_strip takes away besides: the
# compilers' and linkers' names and versions, which a program needs not.
foreach(program IN LISTS captools_programs)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()
