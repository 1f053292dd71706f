# Small helpers so that module CMake files stay short and alike.

# tp_add_subdirectories(dir... [PENDING dir...]): adds each listed folder. A folder before PENDING must
# exist with a CMakeLists.txt, so that a list never names a folder that is gone; a folder after PENDING is
# one that another change is about to create, and is added once it exists. TP_SKIP_MODULES (paths from
# the repository root, e.g. "server;tests/server") leaves folders out of a developer's partial build.
set(TP_SKIP_MODULES "" CACHE STRING "Folders to leave out of the build (developer builds only)")
function(tp_add_subdirectories)
  cmake_parse_arguments(S "" "" "PENDING" ${ARGN})
  foreach(dir IN LISTS S_UNPARSED_ARGUMENTS S_PENDING)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    if(rel IN_LIST TP_SKIP_MODULES)
      continue()
    endif()
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    elseif(NOT dir IN_LIST S_PENDING)
      message(FATAL_ERROR "${rel}: named in ${CMAKE_CURRENT_LIST_FILE} but has no CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# tp_add_test(NAME SOURCES a.cpp b.cpp LIBS lib... [LABELS l...])
# One GoogleTest executable; its cases are registered with CTest one by one.
# The label "threads" marks suites that also run under ThreadSanitizer.
function(tp_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock tp_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${T_LABELS}")
  set_property(GLOBAL APPEND PROPERTY TP_TEST_TARGETS ${name})
  if("threads" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY TP_THREAD_TEST_TARGETS ${name})
  endif()
endfunction()

# tp_add_bench(NAME SOURCES a.cpp LIBS lib...): a Google Benchmark executable run by `./tp bench`.
function(tp_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark tp_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY TP_BENCH_TARGETS ${name})
endfunction()

# tp_add_fuzz(NAME SOURCES a.cpp LIBS lib... [CORPUS dir]): a libFuzzer target run by `./tp fuzz`.
function(tp_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} tp_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY TP_FUZZ_TARGETS ${name})
  if(F_CORPUS)
    set_property(GLOBAL APPEND PROPERTY TP_FUZZ_CORPORA "${name}=${F_CORPUS}")
  endif()
endfunction()
