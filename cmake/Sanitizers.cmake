# AddressSanitizer and UndefinedBehaviorSanitizer as a target of their own,
# empty unless CAPTOOLS_SANITIZE is on. captools::warnings links it, so every
# target of the project that takes the warnings takes the sanitizers too,
# and nothing else (imported libraries, the toolkit) does.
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
