# Shared build settings and helper functions.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(PWK_WARNINGS -Wall -Wextra)
# g++ 12 reports std::string copies inlined at -O2 as overlapping (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND PWK_WARNINGS -Wno-restrict)
endif()

# lld links the test programs in a fraction of the time the default linker takes.
find_program(PWK_LLD ld.lld)
option(PWK_USE_LLD "Link with lld when it is installed" ON)
if(PWK_USE_LLD AND PWK_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Sanitizers apply to everything in the build directory.
if(PWK_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(PWK_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT PWK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PWK_SANITIZE must be '', 'asan' or 'tsan'")
endif()

if(PWK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PWK_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(PWK_GUI OFF)
  set(PWK_BENCH OFF)
endif()

pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)

if(NOT PWK_FUZZ)
  find_package(GTest REQUIRED)
endif()

if(PWK_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(PWK_GUI)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui propgrid html adv core base)
  add_library(pwk_wx INTERFACE)
  target_include_directories(pwk_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(pwk_wx INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(pwk_wx INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(pwk_wx INTERFACE ${wxWidgets_LIBRARIES})
  add_library(pwk::wx ALIAS pwk_wx)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  # The printer lookup of a print without a dialog.
  pkg_check_modules(GTK3_UNIX_PRINT REQUIRED IMPORTED_TARGET gtk+-unix-print-3.0)
  find_package(X11 REQUIRED)
endif()

# The tests' user interface services, installed before main in every test program, benchmark
# and demo: compiled once, its object linked into each.
if(NOT PWK_FUZZ)
  add_library(pwk_test_ui OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestUiServices.cpp)
  target_compile_options(pwk_test_ui PRIVATE ${PWK_WARNINGS})
  target_include_directories(pwk_test_ui PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(pwk_test_ui PUBLIC platform_ui)
endif()

# Every test program is compiled with these flags (and shares a precompiled header built with
# them, cmake/Pch.cmake).
if(NOT PWK_FUZZ)
  add_library(pwk_test_flags INTERFACE)
  target_compile_options(pwk_test_flags INTERFACE ${PWK_WARNINGS} -O0)
  target_include_directories(pwk_test_flags INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Pch.cmake)

# Every target that is run under ThreadSanitizer is added to this one.
add_custom_target(threaded_tests)
# Every test executable, so a sanitizer build can build tests alone.
add_custom_target(all_tests)
# Every fuzz target, so the fuzz build builds them alone.
add_custom_target(all_fuzz)
# Every benchmark program, so the benchmark script builds them alone.
add_custom_target(all_bench)

# pwk_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(pwk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PWK_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# pwk_use_engine(target): target starts the stand-in engine program, which is built before it;
# PWK_ENGINE_PROGRAM names the program and PWK_SOURCE_DIR the source tree (its sample files).
function(pwk_use_engine target)
  target_compile_definitions(${target} PRIVATE PWK_ENGINE_PROGRAM="$<TARGET_FILE:vekengine>"
    PWK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${target} vekengine)
endfunction()

# Each shard starts its own X server, bus, engine and program: on a machine with few cores that
# costs more than running the cases one after the other saves.
set(PWK_MAX_SHARDS 4 CACHE STRING "Most shards a test program with SHARDS runs as")

# pwk_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT var=value ...] [TIMEOUT s]
#          [SHARDS n] [GUI] [THREADED] [OWN_MAIN] [ENGINE])
# GUI tests run on an X server of their own; THREADED tests also run under
# ThreadSanitizer; OWN_MAIN tests bring their own main(); ENGINE tests start the stand-in
# engine (pwk_use_engine) on a bus of their own and are labelled dbus and engine. A program
# with SHARDS n runs as n CTest tests (name.1 ... name.n), each with every n-th of its tests
# (GoogleTest's sharding), side by side on X servers and buses of their own.
function(pwk_test name)
  if(PWK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;THREADED;OWN_MAIN;ENGINE" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(ARG_GUI AND NOT PWK_GUI)
    return()
  endif()
  if(ARG_ENGINE)
    list(APPEND ARG_LABELS dbus engine)
    list(REMOVE_DUPLICATES ARG_LABELS)
  endif()
  # Every test program has the tests' user interface services installed before main.
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pwk_test_ui)
  # A test's own code is compiled without optimisation, whatever the build type: it is
  # compiled far more often than its time counts, and the libraries it tests keep the build's
  # flags. That takes about a third off the test programs' compile time.
  target_link_libraries(${name} PRIVATE pwk_test_flags)
  set_property(GLOBAL APPEND PROPERTY PWK_TEST_TARGETS ${name})
  target_link_libraries(${name} PRIVATE platform_ui)
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  # Window tests get an X server and a session bus of their own, tests labelled dbus a bus of
  # their own (scripts/run-test.sh): they run side by side without sharing a pointer, a
  # clipboard or the engine's bus name.
  if(ARG_GUI)
    set(command bash ${PROJECT_SOURCE_DIR}/scripts/run-test.sh --x $<TARGET_FILE:${name}>)
  elseif("dbus" IN_LIST ARG_LABELS)
    set(command bash ${PROJECT_SOURCE_DIR}/scripts/run-test.sh $<TARGET_FILE:${name}>)
  else()
    set(command ${name})
  endif()
  set(environment "PWK_SOURCE_DIR=${PROJECT_SOURCE_DIR};PWK_BINARY_DIR=${PROJECT_BINARY_DIR}"
    ${ARG_ENVIRONMENT})
  set(tests)
  if(ARG_SHARDS AND ARG_SHARDS GREATER PWK_MAX_SHARDS)
    set(ARG_SHARDS ${PWK_MAX_SHARDS})
  endif()
  if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${name}.${number} COMMAND ${command})
      set_tests_properties(${name}.${number} PROPERTIES ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}.${number})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    list(APPEND tests ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # The timeout only ends a hung test: window tests that run side by side on a loaded machine,
  # and every test under a sanitizer, take several times longer than alone.
  if(ARG_GUI AND ARG_TIMEOUT LESS 600)
    set(ARG_TIMEOUT 600)
  endif()
  if(PWK_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  set(labels ${ARG_LABELS})
  if(ARG_GUI)
    list(APPEND labels gui)
  endif()
  if(ARG_THREADED)
    list(APPEND labels threaded)
    add_dependencies(threaded_tests ${name})
  endif()
  if(ARG_GUI)
    # The window test helpers wait on the X server and read it (tests/support).
    target_link_libraries(${name} PRIVATE pwk_test_support)
  endif()
  if(ARG_ENGINE)
    pwk_use_engine(${name})
  endif()
  add_dependencies(all_tests ${name})
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}")
endfunction()

# pwk_bench(name SOURCES ... [LIBS ...])
function(pwk_bench name)
  if(NOT PWK_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The benchmarks have the tests' user interface services installed before main, as tests do.
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pwk_test_ui)
  target_compile_options(${name} PRIVATE ${PWK_WARNINGS})
  # bench/support: the benchmarks' shared helpers; tests/support: those they share with tests.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench
    ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_ui benchmark::benchmark Threads::Threads)
  add_dependencies(all_bench ${name})
endfunction()

# pwk_fuzz(name SOURCES ... [LIBS ...]): a libFuzzer target, built only in the fuzz build.
# Its seed corpus is fuzz/corpus/<name>.
function(pwk_fuzz name)
  if(NOT PWK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY PWK_FUZZ_TARGETS ${name})
  add_dependencies(all_fuzz ${name})
endfunction()

function(pwk_add_subfolders top)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${top} ${PROJECT_SOURCE_DIR}/${top}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${top}/${child}/CMakeLists.txt)
      add_subdirectory(${top}/${child})
    endif()
  endforeach()
endfunction()
