# Helpers shared by every subsystem.

set(SOLVARD_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

# solvard_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# One library per folder of src/: every .cpp below src/<name>/ is part of it.
function(solvard_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _sources)
    # A subsystem whose first code has not landed yet.
    add_library(solvard_${name} INTERFACE)
    target_include_directories(solvard_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(solvard_${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  add_library(solvard_${name} STATIC ${_sources})
  target_include_directories(solvard_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(solvard_${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SOLVARD_WARNINGS}>)
  target_link_libraries(solvard_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# solvard_tests(<name> [DEPS <targets>...])
# One test program per folder of tests/: every .cpp below tests/<name>/.
function(solvard_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${name} ${_sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                             ${PROJECT_SOURCE_DIR}/tools)
  target_compile_options(test_${name} PRIVATE ${SOLVARD_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} solvard_resources GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SOLVARD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
