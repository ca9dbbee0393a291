# The module graph, for the layering test: one line per library or program, "target path deps...",
# written to the build folder once the whole project is read.
function(dl_record_module TARGET PATH)
  string(JOIN " " _line ${TARGET} ${PATH} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY DL_MODULE_GRAPH "${_line}")
endfunction()

function(_dl_write_module_graph)
  get_property(_lines GLOBAL PROPERTY DL_MODULE_GRAPH)
  string(JOIN "\n" _text ${_lines})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/module_graph.txt CONTENT "${_text}\n" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _dl_write_module_graph)

# dl_module(NAME DIR DEPS...): a static library dl_NAME from every .cpp under DIR.
# A folder with no sources yet becomes an interface library, so later modules can
# already name it as a dependency.
# A module's folder leaves out subfolders that are modules of their own (src/scenes/art).
function(dl_module NAME DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  get_property(_dirs GLOBAL PROPERTY DL_MODULE_DIRS)
  foreach(_d ${_dirs})
    string(FIND "${_d}" "${DIR}/" _at)
    if(_at EQUAL 0)
      list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${_d}/")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY DL_MODULE_DIRS ${DIR})
  dl_record_module(dl_${NAME} ${DIR} ${ARGN})
  if(_srcs)
    add_library(dl_${NAME} STATIC ${_srcs})
    target_include_directories(dl_${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(dl_${NAME} PUBLIC ${ARGN})
  else()
    add_library(dl_${NAME} INTERFACE)
    target_include_directories(dl_${NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(dl_${NAME} INTERFACE ${ARGN})
  endif()
endfunction()

# dl_tests(NAME DIR DEPS...): one GoogleTest executable test_NAME from tests/DIR/*.cpp.
function(dl_tests NAME DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${NAME} ${_srcs})
  target_link_libraries(test_${NAME} PRIVATE ${ARGN} dl_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${NAME} PRIVATE DEADLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                  DEADLINE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The tests' own code is built to build quickly, not to run fast: what they drive (the engine
  # and the game, in their libraries) keeps the build's optimisation. -O2 -g spent two fifths more
  # time compiling the test objects, more than half of a two-core CI build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(test_${NAME} PRIVATE -O1 -g1)
  endif()
  add_test(NAME ${NAME} COMMAND test_${NAME})
  set_tests_properties(${NAME} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 600)
endfunction()
