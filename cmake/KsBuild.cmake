# Shared helpers: libraries made of every source below a folder, tests registered
# with CTest labels, and folders picked up when they gain a CMakeLists.txt.

# add_subdirectory for each listed folder that has a CMakeLists.txt.
function(ks_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# add_subdirectory for every direct child of DIR that has a CMakeLists.txt.
function(ks_add_child_projects dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ks_library(NAME [EXCLUDE regex...]): a static library of every .cpp below the
# current folder.
function(ks_library name)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(pattern IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  list(SORT sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# ks_test(NAME LABEL labels... LIBS libs... [SOURCES files...] [ENV VAR=value...]
#         [TIMEOUT seconds] [SHARDS n]):
# one GoogleTest executable registered with CTest as one test under LABEL (or
# as n tests, each running one GoogleTest shard of the cases, so a long program
# spreads over the cores). Each process writes its per-case results to
# KS_TEST_RESULTS_DIR for scripts/test-summary.py. Without SOURCES it takes
# every .cpp of the current folder.
set(KS_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results CACHE INTERNAL "GoogleTest result files")
function(ks_test name)
  cmake_parse_arguments(T "" "TIMEOUT;SHARDS" "LABEL;LIBS;SOURCES;ENV" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ks_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KS_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KS_RESOURCE_DIR="${KS_RESOURCE_DIR}")
  math(EXPR last_shard "${T_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(test ${name})
    set(env ${T_ENV})
    if(T_SHARDS GREATER 1)
      set(test ${name}_${shard})
      list(APPEND env GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${shard})
    endif()
    add_test(NAME ${test}
      COMMAND ${name} --gtest_output=xml:${KS_TEST_RESULTS_DIR}/${test}.xml
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
    if(env)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()

# ks_test_in_shell(NAME PROGRAM target FILTER cases LABEL labels... ENV VAR=value...):
# runs some cases of a ks_test program with variables a developer's shell may
# hold; the program sets its own environment, so they must change nothing.
function(ks_test_in_shell name)
  cmake_parse_arguments(T "" "PROGRAM;FILTER" "LABEL;ENV" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${T_PROGRAM} --gtest_filter=${T_FILTER} --gtest_output=xml:${KS_TEST_RESULTS_DIR}/${name}.xml
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 900 ENVIRONMENT "${T_ENV}")
endfunction()

# ks_fuzz(NAME SOURCE file LIBS libs...): a libFuzzer target, built only with KS_FUZZ.
function(ks_fuzz name)
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  if(KS_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
