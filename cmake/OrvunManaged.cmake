# Managed assemblies: C# sources compiled with mcs into <build>/Data/Managed, the folder the script
# runtime loads its assemblies from.

find_program(ORVUN_MCS mcs REQUIRED)
set(ORVUN_MANAGED_DIR ${PROJECT_BINARY_DIR}/Data/Managed)

# orvun_add_managed_assembly(<Name> SOURCES <files>... [REFERENCES <names>...]
#                            [SYSTEM_REFERENCES <names>...] [SCRIPTS] [UNSAFE])
# Builds <Name>.dll and its debug symbols (.mdb, for file and line in stack traces) and a target
# <Name> that other targets depend on. REFERENCES names other assemblies of this build (made by
# this function, possibly in a folder added later); SYSTEM_REFERENCES names class libraries
# ("System.Core"). SCRIPTS records source paths
# relative to the project root, as a game's scripts are, so that stack traces tell them apart
# from engine frames. UNSAFE allows pointer code (reading native memory without a crossing).
function(orvun_add_managed_assembly name)
  cmake_parse_arguments(ARG "SCRIPTS;UNSAFE" "" "SOURCES;REFERENCES;SYSTEM_REFERENCES" ${ARGN})
  set(output ${ORVUN_MANAGED_DIR}/${name}.dll)
  set(sources)
  set(pathmaps)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
    if(ARG_SCRIPTS)
      get_filename_component(folder ${source} DIRECTORY)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
      list(APPEND pathmaps "${folder}/=${relative}/")
    endif()
  endforeach()
  set(options -debug -target:library -nologo -warnaserror+ -out:${output})
  if(ARG_UNSAFE)
    list(APPEND options -unsafe)
  endif()
  if(pathmaps)
    list(REMOVE_DUPLICATES pathmaps)
    list(JOIN pathmaps "," joined)
    list(APPEND options "-pathmap:${joined}")
  endif()
  set(depends)
  foreach(reference IN LISTS ARG_REFERENCES)
    list(APPEND options -r:${ORVUN_MANAGED_DIR}/${reference}.dll)
    list(APPEND depends ${ORVUN_MANAGED_DIR}/${reference}.dll ${reference})
  endforeach()
  foreach(reference IN LISTS ARG_SYSTEM_REFERENCES)
    list(APPEND options -r:${reference}.dll)
  endforeach()
  add_custom_command(
    OUTPUT ${output} ${output}.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVUN_MANAGED_DIR}
    COMMAND ${ORVUN_MCS} ${options} ${sources}
    DEPENDS ${sources} ${depends}
    COMMENT "Compiling managed assembly ${name}.dll"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

# orvun_add_managed_tests(<Assembly> <label> [HOST <runner target>])
# Registers every [Test] of a managed test assembly with ctest under <label>. The tests are
# listed when ctest runs (the assembly is built after configuration), each run by the managed
# test runner inside the engine host: the player's (orvun-managed-tests) unless HOST names a
# runner program with the bindings of a higher module.
function(orvun_add_managed_tests assembly label)
  cmake_parse_arguments(ARG "" "HOST" "" ${ARGN})
  set(HOST orvun-managed-tests)
  if(ARG_HOST)
    set(HOST ${ARG_HOST})
  endif()
  set(ASSEMBLY ${assembly})
  set(LABEL ${label})
  set(MANAGED_DIR ${ORVUN_MANAGED_DIR})
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${assembly}Tests.cmake.in)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${assembly}Tests.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ManagedTests.cmake.in ${configured} @ONLY)
  file(GENERATE OUTPUT ${script} INPUT ${configured})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  # Building the host builds the assembly it lists and runs; the host may be declared by a module
  # added later, so the dependency waits for the end of the configuration.
  # (A deferred call reads its variables when it runs: the names are put in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL add_dependencies ${HOST} ${assembly})")
endfunction()
