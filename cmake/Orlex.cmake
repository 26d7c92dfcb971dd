# Shared build helpers of the project.
#
#   orlex_library(<target> SOURCES ... [PARTS ...] [DEPS ...] [QT])
#       A static library of our own code: warnings are errors, the repository root is on the
#       include path (headers are included as "platform/rtl/SysUtils.h"). QT runs moc over the
#       target's headers and units (AUTOMOC), for a target that declares classes with Q_OBJECT;
#       only such a target pays moc's steps (a class with Q_OBJECT in a target without QT fails
#       the link with an undefined vtable). PARTS are orlex_part targets whose objects the
#       library holds, and whose DEPS it links.
#   orlex_part(<part> SOURCES ... [DEPS ...] [QT])
#       Units of a static library compiled apart (an OBJECT library): with options of their own
#       (a language standard, a definition for all their units), or pure logic whose tests link
#       the part's objects alone, so that the sanitizer build compiles no more of the library
#       for them (such a test lists the parts the part needs: a part links only what it uses of
#       the platform and outside libraries, its library the rest). Outside its subsystem only
#       tests link a part (tools/check-layers).
#   orlex_shared_part(<library> <target> SOURCES ... [DEPS ...] [QT])
#       A part of the shared library <library> (liborlex_platform.so, liborlex_suite.so, in
#       bin/): the sources are compiled with hidden visibility into <library>, and <target> is
#       the name others link to get it (an INTERFACE target that links <library>). DEPS that
#       are parts of the same library only order the parts; the others are linked by it.
#       Whatever is used from outside the library carries its export mark (docs/architecture.md).
#   orlex_test(<target> SOURCES ... [DEPS ...] [SANITIZE] [QT])
#       A GoogleTest executable registered with CTest; runs offscreen. It finds the checkout's
#       files and the build's products at run time (tests/support/TestPaths.h): no absolute
#       path reaches the compiler, so a clone in another folder hits the compiler cache.
#       SANITIZE marks the pure-logic tests that also run under ASan/UBSan.
#   orlex_test_alone(<test> <target> <suite>)
#       Runs the GoogleTest suite <suite> of the test <target> as the CTest test <test>, in a
#       process of its own, and leaves it out of <target>'s own run: a suite that ends something
#       for the whole process (LibExit) then depends on no order of the tests.
#   orlex_bench(<target> SOURCES ... [DEPS ...])
#       A Google Benchmark executable, run by tools/bench.
#   orlex_fuzz(<target> SOURCES ... [DEPS ...] [CORPUS dir])
#       A libFuzzer target, built only with -DORLEX_FUZZ=ON (clang; then every target of ours is
#       compiled with ASan, UBSan and the fuzzer's coverage). Its sources define
#       LLVMFuzzerTestOneInput under ORLEX_LIBFUZZER; its seed corpus is CORPUS, by default
#       tests/data/fuzz/<target>.
#       tools/fuzz builds and runs them (docs/fuzzing.md).
#
# Unity batches: the units of every target of ours are compiled ORLEX_UNITY_BATCH at a time,
# each batch one unit that includes them in the order the target lists them (a batch parses the
# headers its units share once, and the build runs a fraction of the compiler processes). The
# batch files include the units by their path from the checkout or from the build folder, so
# that a clone in another folder hits the compiler cache. A unit that cannot share a batch (a
# file-local name or macro that another unit of the target also defines) is marked
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt and compiled alone. 1 turns batches
# off; the fuzz build has none (its targets share their units with the tests).
#
# Precompiled headers: one for the test programs (_orlex_test_pch) and one for the libraries of
# the module's screens (orlex_module_pch); the platform's libraries have none. Loading one costs
# about 0.6 s per 100 MB in every batch: it pays only where a batch reads much of it.

include(${CMAKE_CURRENT_LIST_DIR}/OrlexLayers.cmake)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
# Found here, at the top, so that every folder shares these imported targets (and
# orlex_module_pch() reads what they give a unit that links them).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test PrintSupport SerialPort)
find_package(qpdf QUIET)

# Qt's test library would give every test its source and build folders as compile definitions
# (for QFINDTESTDATA, which no test uses); they would make each clone's compile lines differ.
get_target_property(orlex_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
if(orlex_qt_test_defs)
  list(FILTER orlex_qt_test_defs EXCLUDE REGEX "QT_TESTCASE_(SOURCE|BUILD)DIR")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${orlex_qt_test_defs}")
endif()

# Programs, tests and the module find the shared libraries in bin/ through a run path relative
# to themselves, so that a build folder can be moved or copied whole.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

set(ORLEX_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

set(ORLEX_UNITY_BATCH 8 CACHE STRING "Units of a target compiled together in one batch (1: each alone)")

# Sets <out> to the sources <target> compiles: its C++ units in batches of ORLEX_UNITY_BATCH,
# written into the target's build folder, then the units kept alone and the other files. A
# generated unit stays in the target as a header (HEADER_FILE_ONLY), so that its generation still
# runs before the target compiles; the batch of a unit of the checkout depends on it through the
# compiler's dependency file. With AUTOMOC the headers beside the batched units stay in the
# target, where moc finds them.
function(_orlex_unity target out)
  set(sources ${ARGN})
  if(ORLEX_UNITY_BATCH LESS_EQUAL 1 OR ORLEX_FUZZ)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(kept "")
  set(units "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(path MATCHES "\\.cpp$" AND NOT alone)
      list(APPEND units ${path})
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  list(LENGTH units count)
  if(count LESS 2)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  # ceil(count / ORLEX_UNITY_BATCH) batches of nearly equal size, in the target's order.
  math(EXPR total "(${count} + ${ORLEX_UNITY_BATCH} - 1) / ${ORLEX_UNITY_BATCH}")
  set(root ${CMAKE_SOURCE_DIR}/)
  set(built ${CMAKE_BINARY_DIR}/)
  set(head "// The units of ${target} compiled as one (cmake/Orlex.cmake).\n")
  set(batches "")
  set(batch "${head}")
  set(i 0)
  foreach(path IN LISTS units)
    # The build folder may lie inside the checkout: its files are named from the build folder.
    string(FIND ${path} ${built} in_build)
    string(FIND ${path} ${root} in_root)
    if(in_build EQUAL 0)
      string(LENGTH ${built} length)
    elseif(in_root EQUAL 0)
      string(LENGTH ${root} length)
    else()
      message(FATAL_ERROR "${target}: ${path} lies outside the checkout and the build folder")
    endif()
    string(SUBSTRING ${path} ${length} -1 name)
    string(APPEND batch "#include \"${name}\"\n")
    get_source_file_property(generated ${path} GENERATED)
    if(generated)
      set_source_files_properties(${path} PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND kept ${path})
    else()
      get_filename_component(header ${path} NAME_WE)
      get_filename_component(folder ${path} DIRECTORY)
      if(EXISTS ${folder}/${header}.h)
        list(APPEND kept ${folder}/${header}.h)
      endif()
    endif()
    math(EXPR i "${i} + 1")
    list(LENGTH batches index)
    math(EXPR last "(${index} + 1) * ${count} / ${total}")
    if(i EQUAL last)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${index}.cpp)
      file(GENERATE OUTPUT ${file} CONTENT "${batch}")
      # A unit's types may use its own anonymous namespace: in a batch GCC takes the unit for a
      # header and would warn.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      endif()
      list(APPEND batches ${file})
      set(batch "${head}")
    endif()
  endforeach()
  set(${out} ${batches} ${kept} PARENT_SCOPE)
endfunction()

function(_orlex_common target)
  target_compile_options(${target} PRIVATE ${ORLEX_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(ORLEX_SANITIZE)
    # tools/test builds this with clang; g++ builds it too. GCC's array-bounds warnings read the
    # instrumented code and report accesses that the size checks before them rule out; the
    # normal build keeps the warning as an error. The instrumented libraries are optimised at -Og
    # (after the build type's -O2; clang's -Og is its -O1): with g++ the same checks on the same
    # code in a little over half the compile time at -O1 (the data engine's first batch: 34.5 s
    # instead of 60.4 s). Not -O0: UBSan's object-size check needs the sizes that only an
    # optimising build follows, and finds nothing at -O0. The test programs' own units are at -O0
    # (_orlex_test_optimisation).
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -Wno-array-bounds -Og)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ORLEX_FUZZ)
    # Every finding of UBSan stops the run, so that the fuzzer keeps the input.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A test's own units are not optimised (-O0 after the build type's -O2, or after the sanitizer
# build's -Og): the code they test, in the libraries, keeps the build's optimisation and, in the
# sanitizer build, its checks; the tests' own code is instrumented as well, and compiles in a
# little over half the time.
function(_orlex_test_optimisation target)
  if(ORLEX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  endif()
endfunction()

# The test programs' units read tests/support/TestPrecompiled.h compiled once per build, by the
# target orlex_test_pch, whose options are the test units' own (GCC refuses a precompiled header
# made with other options or definitions, and the unit then reads the headers as text, which
# -Winvalid-pch turns into an error). The fuzz build has no tests.
option(ORLEX_TEST_PCH "Test units read one precompiled header of the headers they share" ON)
function(_orlex_test_pch target)
  # clang's precompiled header names the headers it was made from by their paths and checks
  # them when it is read: one taken from the compiler cache of another clone would not be read
  if(NOT ORLEX_TEST_PCH OR ORLEX_FUZZ OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT TARGET orlex_test_pch)
    add_executable(orlex_test_pch ${CMAKE_SOURCE_DIR}/tests/support/TestPrecompiled.cpp)
    _orlex_common(orlex_test_pch)
    _orlex_test_optimisation(orlex_test_pch)
    target_link_libraries(orlex_test_pch PRIVATE GTest::gtest GTest::gmock Qt6::Widgets)
    # named from the checkout's root, so that the header's text is the same in every clone and
    # the compiler cache hits across clones for it and for the units that read it
    target_precompile_headers(orlex_test_pch PRIVATE [["tests/support/TestPrecompiled.h"]])
  endif()
  target_precompile_headers(${target} REUSE_FROM orlex_test_pch)
  # the header's libraries give every test the same Qt definitions as the header was made with
  target_link_libraries(${target} PRIVATE GTest::gmock Qt6::Widgets)
endfunction()

# The libraries of the module's screens read frame/FramePrecompiled.h compiled once per build,
# by the target orlex_module_pch (with the units batched, the header is still about a fifth of a
# screen batch's compile: 2.5 s of 12). GCC takes a precompiled header only where the unit's
# options and definitions are those it was made with (-Winvalid-pch makes a refused one an
# error), so orlex_module_pch() gives it, once every library is defined, to the libraries of our
# own whose options and whose definitions (their own and those of everything they link) are
# exactly the header's: a library with a definition of its own (QT_USE_QSTRINGBUILDER), other
# optimisation (-Og) or hidden symbols (the shared libraries' parts) compiles without it. Only
# g++'s builds: clang's would name the headers by their paths (_orlex_test_pch).
option(ORLEX_MODULE_PCH "Module libraries read one precompiled header of the headers they share" ON)

# Sets <out> to what decides whether a precompiled header made for <target> is read by the units
# of another: its own options, definitions and symbol visibility, and the compile definitions and
# options of everything it links (what a PRIVATE link of a static library passes on, LINK_ONLY,
# gives none).
function(_orlex_compile_signature target out)
  set(signature "")
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS CXX_VISIBILITY_PRESET)
    get_target_property(value ${target} ${property})
    if(value)
      list(APPEND signature "${property}=${value}")
    endif()
  endforeach()
  set(seen "")
  get_target_property(type ${target} TYPE)
  set(queue "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(queue ${target} LINK_LIBRARIES)
  endif()
  while(queue)
    list(POP_FRONT queue item)
    # what is only linked: a PRIVATE link of a static library (LINK_ONLY), Qt's resource
    # objects, the marks of a link made from another folder
    if(item MATCHES "^\\$<LINK_ONLY:" OR item MATCHES "TARGET_OBJECTS" OR item MATCHES "^::@"
       OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      list(APPEND signature "link=${item}")
      continue()
    endif()
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(value ${item} ${property})
      if(value)
        list(APPEND signature "${property}=${value}")
      endif()
    endforeach()
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES signature)
  list(SORT signature)
  set(${out} "${signature}" PARENT_SCOPE)
endfunction()

function(orlex_module_pch)
  if(NOT ORLEX_MODULE_PCH OR ORLEX_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  add_library(orlex_module_pch OBJECT ${CMAKE_SOURCE_DIR}/frame/FramePrecompiled.cpp)
  _orlex_common(orlex_module_pch)
  target_link_libraries(orlex_module_pch PRIVATE orlex_report orlex_ui orlex_db orlex_rtl Qt6::Core
                        Qt6::Gui Qt6::Widgets)
  # named from the checkout's root, so that the header's text is the same in every clone and
  # the compiler cache hits across clones for it and for the units that read it
  target_precompile_headers(orlex_module_pch PRIVATE [["frame/FramePrecompiled.h"]])
  _orlex_compile_signature(orlex_module_pch wanted)
  get_property(libraries GLOBAL PROPERTY ORLEX_OWN_LIBRARIES)
  foreach(library IN LISTS libraries)
    _orlex_compile_signature(${library} signature)
    if(signature STREQUAL wanted)
      target_precompile_headers(${library} REUSE_FROM orlex_module_pch)
      target_compile_options(${library} PRIVATE -Winvalid-pch)
    endif()
  endforeach()
endfunction()

# A static or object library of our own units: batches, options, moc when asked, its DEPS.
function(_orlex_own target kind qt sources deps)
  _orlex_unity(${target} units ${sources})
  add_library(${target} ${kind} ${units})
  _orlex_common(${target})
  set_property(GLOBAL APPEND PROPERTY ORLEX_OWN_LIBRARIES ${target})
  if(qt)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC OFF)
  endif()
  if(deps)
    target_link_libraries(${target} PUBLIC ${deps})
  endif()
endfunction()

function(orlex_library target)
  cmake_parse_arguments(A "QT" "" "SOURCES;PARTS;DEPS" ${ARGN})
  _orlex_own(${target} STATIC "${A_QT}" "${A_SOURCES}" "${A_DEPS}")
  foreach(part IN LISTS A_PARTS)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
    get_target_property(deps ${part} ORLEX_PART_DEPS)
    if(deps)
      target_link_libraries(${target} PUBLIC ${deps})
    endif()
  endforeach()
endfunction()

function(orlex_part part)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  _orlex_own(${part} OBJECT "${A_QT}" "${A_SOURCES}" "${A_DEPS}")
  set_target_properties(${part} PROPERTIES ORLEX_PART_DEPS "${A_DEPS}")
endfunction()

function(orlex_shared_part library target)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${library})
    add_library(${library} SHARED)
    set_target_properties(${library} PROPERTIES
      LINKER_LANGUAGE CXX
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    if(ORLEX_SANITIZE OR ORLEX_FUZZ)
      target_link_options(${library} PRIVATE -fsanitize=address,undefined)
    else()
      # Every symbol the library uses must be resolved by it or by what it links.
      target_link_options(${library} PRIVATE -Wl,-z,defs)
    endif()
  endif()
  get_property(parts GLOBAL PROPERTY ORLEX_PARTS_${library})
  set(objects ${target}_objects)
  _orlex_unity(${objects} units ${A_SOURCES})
  add_library(${objects} OBJECT ${units})
  _orlex_common(${objects})
  set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  if(A_QT)
    set_target_properties(${objects} PROPERTIES AUTOMOC ON AUTOUIC OFF)
  endif()
  set(outside "")
  foreach(dep IN LISTS A_DEPS)
    if(NOT dep IN_LIST parts)
      list(APPEND outside ${dep})
    endif()
  endforeach()
  if(outside)
    target_link_libraries(${objects} PUBLIC ${outside})
    target_link_libraries(${library} PUBLIC ${outside})
  endif()
  target_sources(${library} PRIVATE $<TARGET_OBJECTS:${objects}>)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${library})
  set_property(GLOBAL APPEND PROPERTY ORLEX_PARTS_${library} ${target})
endfunction()

function(orlex_test target)
  cmake_parse_arguments(A "SANITIZE;QT" "" "SOURCES;DEPS" ${ARGN})
  _orlex_unity(${target} units ${A_SOURCES})
  add_executable(${target} ${units})
  _orlex_common(${target})
  _orlex_test_optimisation(${target})
  _orlex_test_pch(${target})
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS} orlex_test_paths GTest::gtest GTest::gmock
                        GTest::gtest_main)
  add_test(NAME ${target} COMMAND ${target})
  set(labels "")
  if(A_SANITIZE)
    set(labels sanitize)
  endif()
  set_tests_properties(${target} PROPERTIES
    LABELS "${labels}"
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;LC_ALL=C.UTF-8")
endfunction()

function(orlex_test_alone test target suite)
  add_test(NAME ${test} COMMAND ${target} --gtest_filter=${suite}.*)
  foreach(property LABELS TIMEOUT ENVIRONMENT)
    get_test_property(${target} ${property} value)
    if(value)
      set_tests_properties(${test} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  get_test_property(${target} ENVIRONMENT environment)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment};GTEST_FILTER=-${suite}.*")
endfunction()

function(orlex_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  _orlex_common(${target})
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(orlex_fuzz target)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT ORLEX_FUZZ)
    return()
  endif()
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_SOURCE_DIR}/tests/data/fuzz/${target})
  endif()
  add_executable(${target} ${A_SOURCES})
  _orlex_common(${target})
  target_compile_definitions(${target} PRIVATE ORLEX_LIBFUZZER)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  # tools/fuzz finds the targets and their seeds through these files.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${target}
       CONTENT "$<TARGET_FILE:${target}>\n${A_CORPUS}\n")
endfunction()

# A test program run a second time on the PostgreSQL server of tools/test's second stage (label
# postgresql, ORLEX_TEST_ENGINE=postgresql; ORLEX_PG_CONNINFO names the server, and the program
# skips its server cases without it). FILTER keeps the cases that already run there.
function(orlex_postgresql_test test target)
  cmake_parse_arguments(A "" "FILTER" "" ${ARGN})
  set(arguments "")
  if(A_FILTER)
    set(arguments --gtest_filter=${A_FILTER})
  endif()
  add_test(NAME ${test} COMMAND ${target} ${arguments})
  # without a server named, the program skips its tests (tests/support/ServerStage.cpp)
  get_target_property(stage ${target} ORLEX_SERVER_STAGE)
  if(NOT stage)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/ServerStage.cpp)
    target_link_libraries(${target} PRIVATE orlex_test_server)
    set_target_properties(${target} PROPERTIES ORLEX_SERVER_STAGE ON)
  endif()
  get_test_property(${target} ENVIRONMENT environment)
  set_tests_properties(${test} PROPERTIES
    LABELS postgresql
    TIMEOUT 600
    ENVIRONMENT "${environment};ORLEX_TEST_ENGINE=postgresql")
endfunction()
