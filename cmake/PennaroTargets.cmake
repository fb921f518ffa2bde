# Shared helpers for declaring tests and fuzz targets.

# pennaro_add_gtest(<name> LABEL <label> [BUS] SOURCES <files...> [LIBS <targets...>])
# Builds a GoogleTest program over the shared test main (which gives every
# test its own PENNARO_HOME and removes the session bus and display
# variables) and registers each test case with CTest.
# BUS: the program needs a session bus. CTest runs it (the listing and every
# test) under dbus-run-session, so each test has a private bus of its own and
# none touches the developer's. Keep bus tests in small programs of their
# own, in a folder of their own (every test of that folder is labelled `bus`),
# beside the ones that need no bus.
function(pennaro_add_gtest name)
  cmake_parse_arguments(ARG "BUS" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "pennaro_add_gtest(${name}): LABEL is required")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pennaro_testsupport GTest::gtest GTest::gmock)
  if(ARG_BUS)
    target_link_libraries(${name} PRIVATE pennaro_testsupport_bus)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "dbus-run-session;--")
    # Discovered tests take a single label of their own; `bus` comes from
    # the folder, so a bus program keeps a tests folder of its own.
    set_property(DIRECTORY APPEND PROPERTY LABELS bus)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# pennaro_add_script_test(<name> LABEL <label> COMMAND <command...>)
# A shell or script test, run as the C++ tests are: with a fresh PENNARO_HOME
# of its own (removed afterwards) and without the session bus and display
# variables, so it never reaches the real home or the developer's desktop.
function(pennaro_add_script_test name)
  cmake_parse_arguments(ARG "" "LABEL" "COMMAND" ${ARGN})
  if(NOT ARG_LABEL OR NOT ARG_COMMAND)
    message(FATAL_ERROR "pennaro_add_script_test(${name}): LABEL and COMMAND are required")
  endif()
  add_test(NAME ${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/RunScriptTest.sh ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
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
    # Every fuzz target at once: what CI builds of the fuzz preset.
    if(NOT TARGET pennaro_fuzz_targets)
      add_custom_target(pennaro_fuzz_targets)
    endif()
    add_dependencies(pennaro_fuzz_targets ${name})
  else()
    target_link_libraries(${name} PRIVATE pennaro_fuzz_replay)
    add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name}.replay PROPERTIES LABELS fuzz)
  endif()
endfunction()

# pennaro_add_inproc_server(<name> SOURCES <files...> [LIBS <targets...>])
# An in-process server: a shared library loaded through InprocServer32.
# Only its entry points are exported; everything else, its server
# scaffolding included, stays private to it. It carries no copy of the
# platform layer: the object layer, registry, queues, windows and text calls
# it makes are its host's (see pennaro_com_host), so class objects, apartments, error
# info and handles are one per process. LIBS must not bring in platform libraries.
function(pennaro_add_inproc_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  add_dependencies(${name} pennaro_com)
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PENNARO_BIN_DIR})
endfunction()

# pennaro_com_host(<target>)
# A program that loads in-process servers: it carries the whole platform
# layer and exports it, so that a loaded server shares the program's class
# objects, apartments, error info, handles, queues and windows instead of its
# own copies.
function(pennaro_com_host target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_libraries(${target} PRIVATE pennaro_ui pennaro_com)
  set(_archives)
  foreach(_lib pennaro_ui pennaro_com pennaro_registry pennaro_sync pennaro_text pennaro_files)
    list(APPEND _archives $<TARGET_FILE:${_lib}>)
  endforeach()
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" ${_archives} "LINKER:--no-whole-archive")
endfunction()

# pennaro_add_interfaces(<target> <sources.idl...>)
# Generates from each interface source its C++ declarations (included as the
# source's path with ".h" for ".idl") and its dispatch descriptions, compiled
# into <target>.
function(pennaro_add_interfaces target)
  set(_root ${CMAKE_BINARY_DIR}/generated)
  foreach(_idl IN LISTS ARGN)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${_idl})
    string(REGEX REPLACE "\\.idl$" "" _stem ${_rel})
    set(_h ${_root}/${_stem}.h)
    set(_cpp ${_root}/${_stem}.cpp)
    get_filename_component(_dir ${_h} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    add_custom_command(
      OUTPUT ${_h} ${_cpp}
      COMMAND pennaro_comgen ${CMAKE_SOURCE_DIR} ${_rel} ${_h} ${_cpp}
      DEPENDS pennaro_comgen ${CMAKE_CURRENT_SOURCE_DIR}/${_idl}
              ${CMAKE_SOURCE_DIR}/platform/com/Core.idl
      COMMENT "Generating interfaces from ${_rel}"
      VERBATIM)
    target_sources(${target} PRIVATE ${_h} ${_cpp})
  endforeach()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()
