# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings are errors for the project's own code only, never for system headers.
set(QO_WARNINGS -Wall -Wextra -Wpedantic -Werror)

# qo_library(name SOURCES ... [DEPS ...]) — a static library of the project.
function(qo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QO_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# qo_test(name [THREADS] SOURCES ... [DEPS ...]) — one GoogleTest executable, registered with
# CTest. THREADS marks a test where threads meet: it carries the label `threads`, and the target
# qo_thread_tests builds every such test (./qo tsan runs them under ThreadSanitizer).
function(qo_test name)
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 at -O3 reports libstdc++'s own byte-vector copies in the chunk tests as overruns
    # (false positives of its string-operation checks); the sanitizer run checks them for real.
    target_compile_options(${name} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(ARG_THREADS)
    set_tests_properties(${name} PROPERTIES LABELS threads)
    add_dependencies(qo_thread_tests ${name})
  endif()
endfunction()

# qo_uses_plugin(target) — a test that loads this build's QoReverb.so with dlopen.
function(qo_uses_plugin name)
  target_compile_definitions(${name} PRIVATE QO_PLUGIN_PATH="$<TARGET_FILE:QoReverb>")
  add_dependencies(${name} QoReverb)
  target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# qo_uses_door(name door macro headers) — a test that loads this build's binary of the door target
# `door` with dlopen: the binary's path in the macro `macro`, the door's interface headers from
# `headers`, the binary built before the test.
function(qo_uses_door name door macro headers)
  target_include_directories(${name} SYSTEM PRIVATE ${headers})
  target_compile_definitions(${name} PRIVATE ${macro}="$<TARGET_FILE:${door}>")
  add_dependencies(${name} ${door})
  target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
