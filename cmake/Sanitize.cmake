# Sanitizer and fuzzing builds. Both set their flags for every target of the build (the game's
# and the engine's libraries as well as the programs), so a sanitizer or the fuzzer's coverage
# sees the code under test and not only the file that calls it.
#
#   -DDEADLINE_SANITIZE=address,undefined     any compiler; tests run under the sanitizers
#   -DDEADLINE_FUZZ=ON                        clang only; fuzz targets become libFuzzer programs
#                                             (sanitizers default to address,undefined)
set(DEADLINE_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
option(DEADLINE_FUZZ "Build the fuzz targets as libFuzzer programs, with coverage in every library" OFF)

if(DEADLINE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DEADLINE_FUZZ needs clang: configure a fresh folder with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT DEADLINE_SANITIZE)
    set(DEADLINE_SANITIZE address,undefined)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(DEADLINE_SANITIZE)
  # A finding stops the program, so a test or a fuzz run cannot pass over it.
  add_compile_options(-fsanitize=${DEADLINE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${DEADLINE_SANITIZE})
endif()
