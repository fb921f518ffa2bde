# Shared helpers for declaring tests and fuzz targets.

# pennaro_add_gtest(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>])
# Builds a GoogleTest program over the shared test main (which gives every
# test its own PENNARO_HOME) and registers each test case with CTest.
function(pennaro_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "pennaro_add_gtest(${name}): LABEL is required")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pennaro_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# pennaro_add_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>] CORPUS <dir>)
# The sources define LLVMFuzzerTestOneInput. With PENNARO_FUZZ the program is a
# libFuzzer binary; otherwise it is a plain program that replays every file of
# the corpus folder, registered with CTest under the label "fuzz".
function(pennaro_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(PENNARO_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE pennaro_fuzz_replay)
    add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name}.replay PROPERTIES LABELS fuzz)
  endif()
endfunction()
