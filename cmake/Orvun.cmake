# Conventions shared by every module: a module folder is one static library; its tests live in
# Tests/ beside it and build into one test binary labelled for ctest.

# orvun_add_library(<target>)
# Collects the .cpp and .h files of the current folder and its subfolders, except Tests/ and
# Testing/ (test support shared with other modules' tests).
function(orvun_add_library target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(Tests|Testing)/")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orvun_add_tests(<library> <label> [LIBS <extra libs>...] [MAIN <main library>]
#                  [DIRECTORY <folder> NAME <test binary>])
# Builds Tests/*.cpp into <library>_tests and lets ctest discover every test case under <label>.
# Every test binary links orvun_testing (Testing/TempFolder.h).
# With DIRECTORY and NAME, a subfolder of the module (its own Tests/ inside it) builds into a test
# binary of that name instead.
function(orvun_add_tests library label)
  cmake_parse_arguments(ARG "" "MAIN;DIRECTORY;NAME" "LIBS" ${ARGN})
  if((ARG_DIRECTORY AND NOT ARG_NAME) OR (ARG_NAME AND NOT ARG_DIRECTORY))
    message(FATAL_ERROR "orvun_add_tests: DIRECTORY and NAME go together")
  endif()
  set(test_dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(test_target ${library}_tests)
  if(ARG_DIRECTORY)
    set(test_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY})
    set(test_target ${ARG_NAME})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${test_dir}/Tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN orvun_test_main)
  endif()
  add_executable(${test_target} ${sources})
  target_include_directories(${test_target} PRIVATE ${test_dir})
  target_link_libraries(${test_target} PRIVATE ${library} ${ARG_LIBS} ${ARG_MAIN} orvun_testing GTest::gtest
                                               GTest::gmock)
  # The test framework's header is most of a test file's compile time: parse it once a binary.
  target_precompile_headers(${test_target} PRIVATE <gtest/gtest.h>)
  # Line tables are enough for a test's backtraces; full debug information is a third of its
  # compile time (the debug preset keeps it).
  target_compile_options(${test_target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  gtest_discover_tests(${test_target}
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

include(GoogleTest)
