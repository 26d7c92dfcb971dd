# Shared build helpers of the project.
#
#   orlex_library(<target> SOURCES ... [DEPS ...] [QT])
#       A static library of our own code: warnings are errors, the repository root is on the
#       include path (headers are included as "platform/rtl/SysUtils.h").
#   orlex_test(<target> SOURCES ... [DEPS ...] [SANITIZE])
#       A GoogleTest executable registered with CTest; runs offscreen with the test data folder
#       in ORLEX_TEST_DATA. SANITIZE marks the pure-logic tests that also run under ASan/UBSan.
#   orlex_bench(<target> SOURCES ... [DEPS ...])
#       A Google Benchmark executable, run by tools/bench.

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

set(ORLEX_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)
set(ORLEX_TEST_DATA ${CMAKE_SOURCE_DIR}/tests/data)

function(_orlex_common target)
  target_compile_options(${target} PRIVATE ${ORLEX_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(ORLEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(orlex_library target)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  _orlex_common(${target})
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC OFF)
  endif()
  if(A_DEPS)
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  endif()
endfunction()

function(orlex_test target)
  cmake_parse_arguments(A "SANITIZE;QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  _orlex_common(${target})
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE ORLEX_TEST_DATA="${ORLEX_TEST_DATA}")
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
