# Sanitizer and fuzzing builds. Both apply to every target of the tree, libraries included, so a
# finding points at the code that made it.
#
#   WISP_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer (gcc or clang); any
#                  undefined behaviour stops the program.
#   WISP_FUZZ:     the libFuzzer targets under tests/fuzz (clang only); implies WISP_SANITIZE
#                  and adds libFuzzer's coverage instrumentation everywhere.
option(WISP_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(WISP_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(WISP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "WISP_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(WISP_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WISP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang's function-type check cannot be emitted for coroutines ("Cannot represent a
    # difference across sections"); every other check of the group stays.
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
