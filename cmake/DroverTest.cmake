# drover_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest binary, registered with CTest test by test.
function(drover_test name)
  if(NOT DROVER_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    DROVER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROVER_BIN_DIR="${DROVER_BIN_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# drover_fuzz(NAME SOURCES a.cpp LIBS lib CORPUS dir)
# A libFuzzer target when DROVER_FUZZ is on; otherwise a replay binary that runs the
# saved corpus once through the same entry point, registered as a CTest test.
function(drover_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(DROVER_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
  elseif(DROVER_TESTS)
    add_executable(${name}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_CORPUS})
  endif()
endfunction()

# drover_library(NAME [SUBDIRS s t] LIBS a b TEST_LIBS c d)
# The library of one folder: every *.cpp beside this CMakeLists.txt (or, with SUBDIRS,
# in each of those subfolders); its tests are every *.cpp under tests/ in one
# GoogleTest binary NAME_tests. New files are picked up at the next build without
# touching this file. A main.cpp is left out: the folder's CMakeLists.txt builds its
# program from it.
function(drover_library name)
  cmake_parse_arguments(L "" "" "SUBDIRS;LIBS;TEST_LIBS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_SUBDIRS)
    list(TRANSFORM L_SUBDIRS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
  endif()
  set(src_globs ${dirs})
  list(TRANSFORM src_globs APPEND /*.cpp)
  set(test_globs ${dirs})
  list(TRANSFORM test_globs APPEND /tests/*.cpp)
  file(GLOB srcs CONFIGURE_DEPENDS ${src_globs})
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")  # a folder's program entry, if any
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(tests)
    drover_test(${name}_tests SOURCES ${tests} LIBS ${name} ${L_TEST_LIBS})
  endif()
endfunction()
