# Shared build helpers for every folder of the project.

# Adds every direct sub-folder of `parent` that has a CMakeLists.txt.
function(vireo_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${parent}
       ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt)
      add_subdirectory(${parent}/${child})
    endif()
  endforeach()
endfunction()

# CTest starts the costliest tests first, so a parallel run does not end on
# one long scenario while the other cores idle. The costs (seconds) come from
# cmake/TestCosts.txt, lines "<seconds> <test name>", refreshed from a full run
# by scripts/test-costs.sh. A test it does not list costs its label's default
# below; 0 leaves the order to CTest's own record of earlier runs.
set(VIREO_TEST_COST_FILE ${CMAKE_CURRENT_LIST_DIR}/TestCosts.txt)
set(VIREO_TEST_COST_SCRIPT ${CMAKE_BINARY_DIR}/VireoTestCosts.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VIREO_TEST_COST_FILE})
set(costs "# Generated from ${VIREO_TEST_COST_FILE}.\n")
if(EXISTS ${VIREO_TEST_COST_FILE})
  file(STRINGS ${VIREO_TEST_COST_FILE} cost_lines REGEX "^[0-9]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([0-9.]+) +([A-Za-z0-9_./+-]+)$")
      string(APPEND costs "set(\"vireo_cost_${CMAKE_MATCH_2}\" ${CMAKE_MATCH_1})\n")
    endif()
  endforeach()
endif()
file(WRITE ${VIREO_TEST_COST_SCRIPT} "${costs}")
unset(costs)
unset(cost_lines)

# Unlisted game scenarios start a harness on the shipped content: assume a
# long one rather than let a new scenario run last.
function(vireo_default_test_cost label out)
  if(label STREQUAL "game")
    set(${out} 20 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

# What the address-sanitizer build's tests run with (see vireo_add_test).
set(VIREO_LEAK_CHECK_ENVIRONMENT
  "LSAN_OPTIONS=use_tls=0:suppressions=${PROJECT_SOURCE_DIR}/tests/host/program-leaks.supp")

# vireo_add_test(<name> LABEL <area> SOURCES ... [LIBS ...] [SANITIZED] [NO_DISCOVER])
#   A GoogleTest executable whose tests carry the CTest label <area>.
#   SANITIZED: the suite also runs in the ThreadSanitizer build (label "tsan");
#   in that build only such suites are built by the target `sanitized_tests`.
#   NO_DISCOVER: registers the executable as one CTest test (for death-test
#   programs that must run alone).
#   SERIAL: no other test runs beside these (suites that keep real time, such as
#   a sound device fed ahead of its callback, starve on a loaded machine).
#   ENVIRONMENT: one VAR=value the tests run with (in the address-sanitizer
#   build, the leak checker's options when not given).
function(vireo_add_test name)
  cmake_parse_arguments(T "SANITIZED;NO_DISCOVER;SERIAL" "LABEL;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "vireo_add_test(${name}): LABEL is required")
  endif()
  # Under the address sanitizer the leak checker leaves thread-local storage
  # unscanned: clang 14's checker reads a dynamic thread-local block's extent
  # from a header this glibc no longer writes, so a block that starts 16 bytes
  # past a page boundary sends its scan at exit into unmapped memory. Mesa's
  # LLVM keeps such blocks on the main thread of every suite that draws.
  if(VIREO_SANITIZE STREQUAL "address" AND NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "${VIREO_LEAK_CHECK_ENVIRONMENT}")
  endif()
  # The ThreadSanitizer build carries only the suites that exercise threads.
  if(VIREO_SANITIZE STREQUAL "thread" AND NOT T_SANITIZED)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(labels ${T_LABEL})
  if(T_SANITIZED)
    list(APPEND labels tsan)
    set_property(GLOBAL APPEND PROPERTY VIREO_SANITIZED_TESTS ${name})
  endif()
  vireo_default_test_cost(${T_LABEL} default_cost)
  if(T_NO_DISCOVER)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" RUN_SERIAL ${T_SERIAL}
                         ENVIRONMENT "${T_ENVIRONMENT}" WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    include(${VIREO_TEST_COST_SCRIPT})
    if(DEFINED "vireo_cost_${name}")
      set_tests_properties(${name} PROPERTIES COST ${vireo_cost_${name}})
    elseif(default_cost)
      set_tests_properties(${name} PROPERTIES COST ${default_cost})
    endif()
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES LABELS "${labels}"
      DISCOVERY_TIMEOUT 120
      DISCOVERY_MODE PRE_TEST
      TEST_LIST ${name}_TESTS)
    # The discovery script splits a list of labels into separate properties, so
    # the full list is set again once the discovered tests are known.
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE ${label_script}
         "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\" RUN_SERIAL ${T_SERIAL} ENVIRONMENT \"${T_ENVIRONMENT}\")\n"
         "  include(\"${VIREO_TEST_COST_SCRIPT}\")\n"
         "  foreach(test IN LISTS ${name}_TESTS)\n"
         "    string(REGEX REPLACE \"  #.*\" \"\" key \"\${test}\")\n"
         "    if(DEFINED \"vireo_cost_\${key}\")\n"
         "      set_tests_properties(\"\${test}\" PROPERTIES COST \"\${vireo_cost_\${key}}\")\n"
         "    elseif(${default_cost})\n"
         "      set_tests_properties(\"\${test}\" PROPERTIES COST ${default_cost})\n"
         "    endif()\n"
         "  endforeach()\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
  endif()
endfunction()

# vireo_add_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program.
function(vireo_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()

function(vireo_finish_sanitized_tests)
  get_property(tests GLOBAL PROPERTY VIREO_SANITIZED_TESTS)
  add_custom_target(sanitized_tests)
  if(tests)
    add_dependencies(sanitized_tests ${tests})
  endif()
endfunction()
