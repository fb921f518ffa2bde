# Shared helpers for declaring tests and fuzz targets.

# pennaro_add_gtest(<name> LABEL <label> [BUS] [DISPLAY] SOURCES <files...> [LIBS <targets...>])
# Builds a GoogleTest program over the shared test main (which gives every
# test its own PENNARO_HOME and removes the session bus and display
# variables) and registers each test case with CTest.
# BUS: the program needs a session bus. CTest runs it (the listing and every
# test) under dbus-run-session, so each test has a private bus of its own and
# none touches the developer's. Keep bus tests in small programs of their
# own, in a folder of their own (every test of that folder is labelled `bus`),
# beside the ones that need no bus.
# DISPLAY: the program needs an X server. CTest runs it under xvfb-run, so
# each test has a headless server of its own (one test at a time: the
# servers' numbers are picked from what is free) and CI needs no desktop;
# the test main leaves that DISPLAY in place. The folder's tests are
# labelled `display`, so such a program too keeps a folder of its own.
function(pennaro_add_gtest name)
  cmake_parse_arguments(ARG "BUS;DISPLAY" "LABEL" "SOURCES;LIBS" ${ARGN})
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
  set(extra_properties)
  if(ARG_DISPLAY)
    target_link_libraries(${name} PRIVATE pennaro_testsupport_display)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "xvfb-run;-a;-s;-screen 0 1280x1024x24 -nolisten tcp")
    set_property(DIRECTORY APPEND PROPERTY LABELS display)
    set(extra_properties RESOURCE_LOCK xvfb
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/DisplayLeaks.supp")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ${extra_properties}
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

# The libraries every object host carries whole and exports (see
# pennaro_com_host): the platform layer. The list lives on one target, read by
# pennaro_com_host, by the link filter and by the check below.
add_library(pennaro_host_platform INTERFACE)
set_property(TARGET pennaro_host_platform PROPERTY PENNARO_PROVIDED_LIBRARIES
  pennaro_mfc pennaro_ui pennaro_com pennaro_resources pennaro_registry pennaro_sync pennaro_text pennaro_files)

# pennaro_add_inproc_server(<name> SOURCES <files...> [LIBS <targets...>])
# An in-process server: a shared library loaded through InprocServer32.
# Only its entry points are exported; everything else, its server
# scaffolding included, stays private to it. It carries no copy of the
# platform layer: the object layer, registry, queues, windows, clocks and
# text calls it makes are its host's (see pennaro_com_host), so class objects,
# apartments, error info, handles and clocks are one per process. Libraries
# in LIBS may link platform libraries: those links drop out of the module's
# link (see _pennaro_hosted_links); configuration fails when a module would
# still link one.
function(pennaro_add_inproc_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  _pennaro_hosted_module(${name} "${ARG_LIBS}")
endfunction()

# pennaro_add_local_server(<name> SOURCES <files...> [LIBS <targets...>] [RESOURCES <source.rc>])
# A local server: the program <name> and its code as the loadable module
# <name>_library (lib<name>.so, beside the program). The sources define the
# module's one entry with PENNARO_LOCAL_SERVER_ENTRY (platform/com/ServerModule.h),
# which takes the command line. The program is an object host whose main
# loads the module and calls the entry; activation without a session bus
# loads the same module in-process (the class key's LocalServerLibrary value,
# which a registrar script writes from %ModuleLibrary%). The module follows
# the rules of pennaro_add_inproc_server. RESOURCES: the server's resources
# (its registrar scripts among them), carried by the module, where the
# server's code finds them.
function(pennaro_add_local_server name)
  cmake_parse_arguments(ARG "" "RESOURCES" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_library MODULE ${ARG_SOURCES})
  set_target_properties(${name}_library PROPERTIES OUTPUT_NAME ${name})
  _pennaro_hosted_module(${name}_library "${ARG_LIBS}")
  if(ARG_RESOURCES)
    pennaro_add_resources(${name}_library ${ARG_RESOURCES})
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/cmake/LocalServerMain.cpp)
  target_compile_definitions(${name} PRIVATE
    PENNARO_SERVER_MODULE_FILE="$<TARGET_FILE_NAME:${name}_library>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PENNARO_BIN_DIR})
  pennaro_com_host(${name})
  add_dependencies(${name} ${name}_library)
endfunction()

# A loadable module over its host's platform layer.
function(_pennaro_hosted_module name libs)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  add_dependencies(${name} pennaro_com)
  if(libs)
    target_link_libraries(${name} PRIVATE ${libs})
  endif()
  # What the module's libraries define stays its own: a host that carries the
  # same library (a client linking the interfaces it calls) keeps its copy,
  # and neither answers for the other.
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL")
  set_target_properties(${name} PROPERTIES
    PENNARO_USES_HOST_PLATFORM ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PENNARO_BIN_DIR})
  set_property(GLOBAL APPEND PROPERTY PENNARO_HOSTED_MODULES ${name})
endfunction()

# pennaro_com_host(<target>)
# A program that loads in-process servers: it carries the whole platform
# layer and exports it, so that a loaded server shares the program's class
# objects, apartments, error info, handles, queues, clocks and windows
# instead of its own copies.
function(pennaro_com_host target)
  get_target_property(_provided pennaro_host_platform PENNARO_PROVIDED_LIBRARIES)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_libraries(${target} PRIVATE ${_provided})
  set(_archives)
  foreach(_lib IN LISTS _provided)
    list(APPEND _archives $<TARGET_FILE:${_lib}>)
  endforeach()
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" ${_archives} "LINKER:--no-whole-archive")
endfunction()

# Once every target is known: each library's links to a platform library
# become conditional on the target being linked, so they drop out of a
# module that uses its host's platform layer (PENNARO_USES_HOST_PLATFORM) and
# stay in every program's link. Then no module may still reach a platform
# library: one copy of the platform layer per process.
function(_pennaro_hosted_links)
  get_target_property(_provided pennaro_host_platform PENNARO_PROVIDED_LIBRARIES)
  _pennaro_all_targets(${CMAKE_SOURCE_DIR} _targets)
  set(_unless_hosted "$<NOT:$<BOOL:$<TARGET_PROPERTY:PENNARO_USES_HOST_PLATFORM>>>")
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
      continue()
    endif()
    get_target_property(_links ${_target} INTERFACE_LINK_LIBRARIES)
    if(NOT _links)
      continue()
    endif()
    set(_filtered)
    foreach(_item IN LISTS _links)
      _pennaro_link_name("${_item}" _name)
      if(_name IN_LIST _provided)
        list(APPEND _filtered "$<${_unless_hosted}:${_item}>")
      else()
        list(APPEND _filtered "${_item}")
      endif()
    endforeach()
    set_property(TARGET ${_target} PROPERTY INTERFACE_LINK_LIBRARIES "${_filtered}")
  endforeach()
  get_property(_modules GLOBAL PROPERTY PENNARO_HOSTED_MODULES)
  foreach(_module IN LISTS _modules)
    get_target_property(_links ${_module} LINK_LIBRARIES)
    set(_seen)
    _pennaro_check_hosted_links(${_module} "${_links}" "${_provided}")
  endforeach()
endfunction()

# The target a link item names: the item, or X of $<LINK_ONLY:X>.
function(_pennaro_link_name item out)
  if(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "${item}" PARENT_SCOPE)
  endif()
endfunction()

# Fails configuration when `module` reaches a platform library through
# `links` (items made conditional above drop out of a module's link and are
# not followed).
function(_pennaro_check_hosted_links module links provided)
  foreach(_item IN LISTS links)
    _pennaro_link_name("${_item}" _name)
    if(_name IN_LIST provided)
      message(FATAL_ERROR "${module} is loaded by an object host and would link its own "
        "copy of ${_name}, which the host provides")
    endif()
    if(NOT TARGET "${_name}" OR _name IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_name})
    get_target_property(_imported ${_name} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_next ${_name} INTERFACE_LINK_LIBRARIES)
    if(_next)
      _pennaro_check_hosted_links(${module} "${_next}" "${provided}")
    endif()
  endforeach()
  set(_seen ${_seen} PARENT_SCOPE)
endfunction()

function(_pennaro_all_targets dir out)
  get_property(_found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _pennaro_all_targets(${_sub} _more)
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _pennaro_hosted_links)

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

# pennaro_add_resources(<target> <source.rc>)
# Compiles a resource source with the resource compiler (tools/uires) and
# links its tables into <target>: a program or an in-process server library,
# which then finds them as its own module's resources. Files the source
# names are read relative to its folder and rebuild the tables when changed.
function(pennaro_add_resources target source)
  get_filename_component(_source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_source})
  set(_cpp ${CMAKE_BINARY_DIR}/generated/${_rel}.cpp)
  get_filename_component(_dir ${_cpp} DIRECTORY)
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(
    OUTPUT ${_cpp}
    COMMAND pennaro_uires ${_source} ${_cpp} --depfile ${_cpp}.d
    DEPENDS pennaro_uires ${_source}
    DEPFILE ${_cpp}.d
    COMMENT "Compiling resources ${_rel}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_cpp})
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "MODULE_LIBRARY")
    target_link_libraries(${target} PRIVATE pennaro_resources)
  endif()
endfunction()
