# Helpers shared by every subsystem.

set(SOLVARD_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

# The sanitizer build: AddressSanitizer, UndefinedBehaviorSanitizer (every finding fatal) and
# LeakSanitizer on every target. Test, fuzz and tool programs also get the run-time options and
# the suppressions of tests/sanitizers/OptionsSanitizers.cpp (third-party caches only), so that
# CTest, test discovery and a program run by hand behave alike.
option(SOLVARD_SANITIZERS "Build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer" OFF)
if(SOLVARD_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# solvard_options_sanitizers(<executable>): the sanitizers' run-time options, in the sanitizer build.
function(solvard_options_sanitizers cible)
  if(SOLVARD_SANITIZERS)
    target_sources(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizers/OptionsSanitizers.cpp)
  endif()
endfunction()

# solvard_bacasable_pac(<target>)
# A test or benchmark program runs proxy scripts in the sandbox program of the build tree (the
# installed program finds it beside itself).
function(solvard_bacasable_pac cible)
  target_sources(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/tests/BacASablePac.cpp)
  target_link_libraries(${cible} PRIVATE solvard_platform)
  target_compile_definitions(${cible} PRIVATE
                             SOLVARD_BACASABLE_PAC_CONSTRUCTION="${PROJECT_BINARY_DIR}/app/solvard-scriptproxy")
  add_dependencies(${cible} solvard-scriptproxy)
endfunction()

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
  # Every test program writes its threads' stacks when a test hangs (tests/SurveillanceBlocage.cpp).
  add_executable(test_${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/SurveillanceBlocage.cpp)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                             ${PROJECT_SOURCE_DIR}/tools)
  target_compile_options(test_${name} PRIVATE ${SOLVARD_WARNINGS})
  # Where the tests' own files are (tests/DossierSources.h), whatever the working folder.
  target_compile_definitions(test_${name} PRIVATE SOLVARD_SOURCE_DIR_DEFAUT="${PROJECT_SOURCE_DIR}")
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} solvard_resources GTest::gtest GTest::gmock GTest::gtest_main)
  solvard_options_sanitizers(test_${name})
  # Parameterised cases are named by their tables' generators; NO_PRETTY_VALUES keeps the printed
  # parameter (bytes, addresses) out of the CTest names.
  solvard_bacasable_pac(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "SOLVARD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# Fuzz targets. tests/fuzz/<Name>Fuzz.cpp defines LLVMFuzzerTestOneInput; its seed corpus is
# tests/fuzz/corpus/<Name>/ (a crash found later is added there as a regression case).
# With clang and SOLVARD_LIBFUZZER the target is a libFuzzer program; otherwise a small driver
# replays the corpus and then mutates it with a fixed seed. Either way CTest runs it for
# SOLVARD_FUZZ_SECONDS.
option(SOLVARD_LIBFUZZER "Build fuzz targets with libFuzzer (clang only)" OFF)
set(SOLVARD_FUZZ_SECONDS 3 CACHE STRING "How long CTest runs each fuzz target")
if(SOLVARD_LIBFUZZER)
  # Coverage for the fuzzer's guidance in the libraries as well as in the targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# solvard_fuzz(<Name> DEPS <targets>...)
function(solvard_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(_corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(_travail ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${_travail})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}Fuzz.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                             ${PROJECT_SOURCE_DIR}/tools)
  target_compile_options(fuzz_${name} PRIVATE ${SOLVARD_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS} solvard_resources)
  solvard_options_sanitizers(fuzz_${name})
  if(SOLVARD_LIBFUZZER)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    # New inputs go to the build folder's corpus, never into the source tree.
    add_test(NAME Fuzz.${name}
             COMMAND fuzz_${name} -max_total_time=${SOLVARD_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -print_final_stats=1 ${_travail} ${_corpus})
  else()
    target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/PiloteFuzz.cpp)
    add_test(NAME Fuzz.${name} COMMAND fuzz_${name} --seconds ${SOLVARD_FUZZ_SECONDS} ${_corpus})
  endif()
  set_tests_properties(Fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120
                       ENVIRONMENT "SOLVARD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
