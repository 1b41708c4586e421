# Shared helpers for module, test and benchmark targets.

# ovantu_add_test(<name> SOURCES ... [LIBS ...] [GUI])
# Registers one test executable with CTest. GUI tests run on the offscreen
# platform with Qt Quick's software renderer, so they need no display.
function(ovantu_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name})
  set(env "OVANTU_TEST_DATA=${CMAKE_SOURCE_DIR}/tests" "QT_QPA_PLATFORM=offscreen"
          "QT_QUICK_BACKEND=software" "QML_IMPORT_PATH=${CMAKE_BINARY_DIR}/qml")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# ovantu_add_gtests(<prefix> [LIBS ...])
# One GoogleTest executable per *_test.cpp file of the calling folder, named
# <prefix>_<file stem>, so each module's tests stay independent of each other.
function(ovantu_add_gtests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(file IN LISTS tests)
    get_filename_component(stem ${file} NAME_WE)
    ovantu_add_test(${prefix}_${stem} SOURCES ${file} LIBS ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endforeach()
endfunction()

# ovantu_add_plain_library(<name> <alias>)
# A plain C++ module (no Qt): every .cpp of the calling folder and of its
# generated/ subfolder.
function(ovantu_add_plain_library name alias)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/generated/*.cpp)
  add_library(${name} STATIC ${sources})
  add_library(${alias} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ovantu_add_bench(<name> SOURCES ... [LIBS ...])
function(ovantu_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
