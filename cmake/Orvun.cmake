# Conventions shared by every module: a module folder is one static library; its tests live in
# Tests/ beside it and build into one test binary labelled for ctest.

# The options of every test file and of the test support they share. -pthread keeps the shared
# precompiled header usable (Testing/CMakeLists.txt). Line tables are enough for a test's
# backtraces; full debug information is a third of its compile time (the debug preset keeps it).
# -Og: test files are most of a cold build's compile time, and -O2 takes twice as long on them;
# the engine they test keeps the build type's optimisation.
set(ORVUN_TEST_COMPILE_OPTIONS -pthread "$<$<CONFIG:RelWithDebInfo>:-g1;-Og>")

# orvun_add_library(<target>)
# Collects the .cpp and .h files of the current folder and its subfolders, except test folders
# (Tests/, or a name ending in "Tests"), Testing/ (test support shared with other modules' tests) and a program's main.cpp (it goes into
# the program's executable). A subfolder with a CMakeLists.txt of its own is a module of its own and
# is left out too.
function(orvun_add_library target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/([A-Za-z0-9]*Tests|Testing)/")
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orvun_add_tests(<library> <label> [LIBS <extra libs>...] [MAIN <main library>]
#                  [NAME <test binary>] [DIRECTORY <tests folder>] [PLAYS_SAMPLE <gtest filter>]
#                  [GRAPHICS_TESTS <gtest filter>])
# Builds Tests/*.cpp into <library>_tests (or NAME) and lets ctest discover every test case under
# <label>. With DIRECTORY, another folder of tests in the module builds into the test binary NAME
# instead. Every test binary links orvun_testing (Testing/TempFolder.h). <label> may be a list
# (without PLAYS_SAMPLE or GRAPHICS_TESTS): every test case carries each of its labels.
# The test cases that PLAYS_SAMPLE's filter selects (suites that play the sample content through
# its levels) carry the label plays-sample as well (`ctest -L plays-sample` runs them). The
# test cases that GRAPHICS_TESTS's filter selects (a module's draws on Mesa) carry the label graphics
# as well. A binary takes one of the two.
function(orvun_add_tests library label)
  cmake_parse_arguments(ARG "" "MAIN;DIRECTORY;NAME;PLAYS_SAMPLE;GRAPHICS_TESTS" "LIBS" ${ARGN})
  set(second_filter ${ARG_PLAYS_SAMPLE})
  set(second_label plays-sample)
  if(ARG_GRAPHICS_TESTS)
    if(ARG_PLAYS_SAMPLE)
      message(FATAL_ERROR "orvun_add_tests: PLAYS_SAMPLE and GRAPHICS_TESTS exclude each other")
    endif()
    set(second_filter ${ARG_GRAPHICS_TESTS})
    set(second_label graphics)
  endif()
  if(ARG_DIRECTORY AND NOT ARG_NAME)
    message(FATAL_ERROR "orvun_add_tests: DIRECTORY needs a NAME")
  endif()
  set(test_dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(test_target ${library}_tests)
  if(ARG_NAME)
    set(test_target ${ARG_NAME})
  endif()
  if(ARG_DIRECTORY)
    set(test_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY})
  endif()
  set(sources_dir ${test_dir}/Tests)
  if(ARG_DIRECTORY)
    set(sources_dir ${test_dir})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${sources_dir}/*.cpp)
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
  target_precompile_headers(${test_target} REUSE_FROM orvun_test_pch)
  target_compile_options(${test_target} PRIVATE ${ORVUN_TEST_COMPILE_OPTIONS})
  if(NOT second_filter)
    list(GET label 0 first_label)
    gtest_discover_tests(${test_target}
      PROPERTIES LABELS ${first_label}
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(LENGTH label label_count)
    if(label_count GREATER 1)
      # As below: the discovered tests' properties take no list.
      set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${test_target}_labels.cmake)
      file(WRITE ${labels_file}
        "if(${test_target}_TESTS)\n"
        "  set_tests_properties(\${${test_target}_TESTS} PROPERTIES LABELS \"${label}\")\n"
        "endif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
    endif()
    return()
  endif()
  gtest_discover_tests(${test_target}
    TEST_FILTER "-${second_filter}"
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  gtest_discover_tests(${test_target}
    TEST_FILTER "${second_filter}"
    TEST_LIST ${test_target}_SECOND_LABEL
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The discovered tests' properties take no list, so their second label is set by a ctest file
  # that runs after the discovery's own, over the list of tests it names.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${test_target}_second_label.cmake)
  file(WRITE ${labels_file}
    "if(${test_target}_SECOND_LABEL)\n"
    "  set_tests_properties(\${${test_target}_SECOND_LABEL} PROPERTIES LABELS \"${label};${second_label}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

include(GoogleTest)
