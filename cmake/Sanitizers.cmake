# AddressSanitizer and UndefinedBehaviorSanitizer as a target of their own,
# empty unless CAPTOOLS_SANITIZE is on. Each target of the project links it
# by name, so that nothing else (imported libraries, the toolkit) is
# instrumented; the fuzzers bring their own sanitizers instead.
option(CAPTOOLS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang or gcc)" OFF)

add_library(captools_sanitizers INTERFACE)
add_library(captools::sanitizers ALIAS captools_sanitizers)
if(CAPTOOLS_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "CAPTOOLS_SANITIZE needs clang or gcc")
    endif()
    # Undefined behaviour stops the test at once instead of printing and going on.
    target_compile_options(captools_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(captools_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
