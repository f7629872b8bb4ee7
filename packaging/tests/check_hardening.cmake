# Reads each program of a Debian package with hardening-check, as a Debian
# maintainer would, and fails when one lacks a protection that every Linux
# build gives them (cmake/Hardening.cmake): PIE, the stack protector,
# read-only relocations and immediate binding, read from the program itself
# whatever its processor. Two protections may leave no trace in a program:
# fortified calls replace only calls whose buffer size the compiler knows,
# and stack-clash probes guard only frames larger than a page (and
# hardening-check finds them on x86 only). Where the program shows neither,
# every object it was linked from must have been compiled with them, as the
# build's compile commands say; the report names which way each was found.
#   cmake -DPACKAGE=... -DWORK_DIR=... -DDPKG_DEB=... -DHARDENING_CHECK=...
#         -DCOMPILE_COMMANDS=.../compile_commands.json
#         -DTARGETS_<program>=<target>,<target>... -P check_hardening.cmake
# PACKAGE is the package's path, or a pattern that matches one package;
# TARGETS_<program> names, for each program in /usr/bin, the targets whose
# objects make it.
cmake_minimum_required(VERSION 3.25)

file(GLOB packages "${PACKAGE}")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package at ${PACKAGE}, found [${packages}]")
endif()
# WORK_DIR is this test's own scratch folder, so it is emptied whole.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${packages}" "${WORK_DIR}/root" COMMAND_ERROR_IS_FATAL ANY)

# Which objects of each program, by the folders CMake compiles each target's
# objects into, were compiled without fortifying or without stack probes.
file(STRINGS "${COMPILE_COMMANDS}" commands REGEX "^ *\"command\": ")
function(find_unprotected_objects program)
    string(REPLACE "," ";" targets "${TARGETS_${program}}")
    set(compiled 0)
    set(unfortified)
    set(unprobed)
    foreach(command IN LISTS commands)
        if(NOT command MATCHES " -o ([^ \"]+)")
            continue()
        endif()
        set(object "${CMAKE_MATCH_1}")
        set(ours OFF)
        foreach(target IN LISTS targets)
            if(object MATCHES "(^|/)CMakeFiles/${target}[.]dir/")
                set(ours ON)
            endif()
        endforeach()
        if(NOT ours)
            continue()
        endif()
        math(EXPR compiled "${compiled} + 1")
        # Of each kind of option, the last one given is the one in force.
        set(kinds level "-O[^ ]*" fortify "-[DU]_FORTIFY_SOURCE[^ ]*"
                  probes "-f(no-)?stack-clash-protection")
        while(kinds)
            list(POP_FRONT kinds kind pattern)
            string(REGEX MATCHALL " ${pattern}" given "${command}")
            set(${kind} "")
            list(POP_BACK given ${kind})
        endwhile()
        if(NOT level MATCHES "^ -O([1-3sz]|g|fast)$"
           OR NOT fortify MATCHES "^ -D_FORTIFY_SOURCE=[23]$")
            list(APPEND unfortified "${object}")
        endif()
        if(NOT probes STREQUAL " -fstack-clash-protection")
            list(APPEND unprobed "${object}")
        endif()
    endforeach()
    if(compiled EQUAL 0)
        message(FATAL_ERROR "${COMPILE_COMMANDS} compiles no object of ${program} "
                            "(targets [${targets}])")
    endif()
    set(compiled ${compiled} PARENT_SCOPE)
    set(unfortified "${unfortified}" PARENT_SCOPE)
    set(unprobed "${unprobed}" PARENT_SCOPE)
endfunction()

# The protections that hardening-check must find in every program. The
# control-flow protection is left out: Debian 12's C runtime objects carry
# no CET or BTI note, so no program linked there can have one.
set(required
    "Position Independent Executable" "Stack protected" "Read-only relocations"
    "Immediate binding")
file(GLOB programs "${WORK_DIR}/root/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "${packages} holds no program in /usr/bin")
endif()
foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    find_unprotected_objects(${name})
    # Its disassembler reads this machine's processor only; it says so on
    # the error output, which the verdicts do not need.
    execute_process(COMMAND "${HARDENING_CHECK}" --nocfprotection "${program}"
        OUTPUT_VARIABLE report ERROR_VARIABLE ignored)
    string(REPLACE "\n" ";" report "${report}")
    set(verdicts)
    foreach(line IN LISTS report)
        if(line MATCHES "^ ([^:]+): (.*)$")
            set("verdict_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
            list(APPEND verdicts "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    foreach(protection IN LISTS required)
        if(NOT protection IN_LIST verdicts)
            message(SEND_ERROR "${name}: hardening-check gave no verdict on ${protection}")
        elseif(NOT "${verdict_${protection}}" MATCHES "^yes")
            message(SEND_ERROR "${name}: ${protection}: [${verdict_${protection}}], not yes")
        endif()
    endforeach()
    set(traceless "Fortify Source functions" unfortified "Stack clash protection" unprobed)
    while(traceless)
        list(POP_FRONT traceless protection missing)
        if(NOT protection IN_LIST verdicts)
            message(SEND_ERROR "${name}: hardening-check gave no verdict on ${protection}")
        elseif(NOT "${verdict_${protection}}" MATCHES "^yes")
            if(${missing})
                list(JOIN ${missing} "\n  " sources)
                message(SEND_ERROR "${name}: ${protection}: [${verdict_${protection}}], "
                                   "and these were compiled without it:\n  ${sources}")
            else()
                set("verdict_${protection}"
                    "${verdict_${protection}}; all ${compiled} objects compiled with it")
            endif()
        endif()
    endwhile()
    message(STATUS "${name}:")
    foreach(protection IN LISTS verdicts)
        message(STATUS "  ${protection}: ${verdict_${protection}}")
    endforeach()
endforeach()
