# Shared helpers for module, test and benchmark targets.

# How long CTest lets one test program run, and how long Qt Test lets one
# test function (one data row) run inside it: a row that hangs is ended by
# Qt Test, which names it, a minute before CTest would end the program
# without a word on where it stood.
set(OVANTU_TEST_TIMEOUT 600)
math(EXPR OVANTU_TEST_FUNCTION_TIMEOUT_MS "(${OVANTU_TEST_TIMEOUT} - 60) * 1000")

# The home folder of every test run by CTest (see ovantu_add_test).
set(OVANTU_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)

# The fixture every test requires: test_home_setup empties the tests' home
# before them, test_home_check fails after them when its Downloads folder
# holds anything (a file that ignored the configured download folder).
function(ovantu_add_test_home_fixture)
  add_test(NAME test_home_setup
           COMMAND ${CMAKE_COMMAND} -DHOME=${OVANTU_TEST_HOME} -DMODE=setup -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestHome.cmake)
  add_test(NAME test_home_check
           COMMAND ${CMAKE_COMMAND} -DHOME=${OVANTU_TEST_HOME} -DMODE=check -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestHome.cmake)
  set_tests_properties(test_home_setup PROPERTIES FIXTURES_SETUP test_home)
  set_tests_properties(test_home_check PROPERTIES FIXTURES_CLEANUP test_home)
endfunction()

# ovantu_add_test(<name> SOURCES ... [LIBS ...] [GUI])
# Registers one test executable with CTest. GUI tests run on the offscreen
# platform with Qt Quick's software renderer, so they need no display.
function(ovantu_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_GUI)
    # The settle wait asks Qt Quick Test whether a layout pass is pending.
    target_link_libraries(${name} PRIVATE Qt6::QuickTest)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # Test code itself is compiled unoptimised: the libraries under test keep
  # the build's optimisation, and this halves the compile time of the tests.
  target_compile_options(${name} PRIVATE -O0 -g0)
  # FUNCTIONS: the Qt Test functions this test runs (all when none are
  # named); the others run as parts of their own (ovantu_add_test_part).
  add_test(NAME ${name} COMMAND ${name} ${ARG_FUNCTIONS})
  if(ARG_FUNCTIONS)
    set_property(GLOBAL PROPERTY OVANTU_PARTS_${name} ${ARG_FUNCTIONS})
    # Once the folder has declared every part: a test that every function
    # of the program runs in one of them.
    # (The deferred call reads its arguments when it runs: the name is
    # written into it now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL ovantu_check_test_parts ${name})")
  endif()
  # Qt makes a runtime folder under the temporary folder when none is set;
  # the tests get one of their own in the build tree, so a run leaves the
  # temporary folder as it found it.
  set(runtime ${CMAKE_BINARY_DIR}/test-runtime)
  if(NOT IS_DIRECTORY ${runtime})
    file(MAKE_DIRECTORY ${runtime})
    file(CHMOD ${runtime} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endif()
  # No test reaches the configured service address, where the application's
  # own service may be answering beside the tests: a test that needs a
  # service starts one (or a fake) and points the client at it; every other
  # call finds port 0, where nothing can ever listen, and is refused at once.
  # Nothing a test does reaches the user's home: HOME is a folder of the
  # build tree, and case exports and saved pictures go to a folder of the
  # test's own there; the fixture test_home checks, after the run, that
  # nothing wrote into that home's Downloads all the same.
  set(env "OVANTU_TEST_DATA=${CMAKE_SOURCE_DIR}/tests" "QT_QPA_PLATFORM=offscreen" "XDG_RUNTIME_DIR=${runtime}"
          "QT_QUICK_BACKEND=software" "QML_IMPORT_PATH=${CMAKE_BINARY_DIR}/qml"
          "OVANTU_API_BASE_URL=http://127.0.0.1:0" "QTEST_FUNCTION_TIMEOUT=${OVANTU_TEST_FUNCTION_TIMEOUT_MS}"
          "HOME=${OVANTU_TEST_HOME}" "OVANTU_DOWNLOAD_FOLDER=${CMAKE_BINARY_DIR}/test-downloads/${name}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${OVANTU_TEST_TIMEOUT}
                       FIXTURES_REQUIRED test_home)
endfunction()

# ovantu_add_scaled_runs(<name> <percent>...)
# Runs the test <name> again at each screen scale given in percent (125 runs
# it as <name>_125 with QT_SCALE_FACTOR=1.25).
function(ovantu_add_scaled_runs name)
  get_test_property(${name} ENVIRONMENT env)
  foreach(percent IN LISTS ARGN)
    math(EXPR whole "${percent} / 100")
    math(EXPR part "${percent} % 100")
    if(part LESS 10)
      set(part "0${part}")
    endif()
    add_test(NAME ${name}_${percent} COMMAND ${name})
    set_tests_properties(${name}_${percent} PROPERTIES
      ENVIRONMENT "${env};QT_SCALE_FACTOR=${whole}.${part}" TIMEOUT ${OVANTU_TEST_TIMEOUT}
      FIXTURES_REQUIRED test_home)
  endforeach()
endfunction()

# ovantu_add_test_part(<name> <part> FUNCTIONS <function>...)
# A long Qt Test program split into CTest tests that run side by side: the
# test <name>_<part> runs the named functions of the program <name>, with
# the environment of <name>.
function(ovantu_add_test_part name part)
  cmake_parse_arguments(ARG "" "" "FUNCTIONS" ${ARGN})
  add_test(NAME ${name}_${part} COMMAND ${name} ${ARG_FUNCTIONS})
  set_property(GLOBAL APPEND PROPERTY OVANTU_PARTS_${name} ${ARG_FUNCTIONS})
  get_test_property(${name} ENVIRONMENT env)
  set_tests_properties(${name}_${part} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${OVANTU_TEST_TIMEOUT}
                       FIXTURES_REQUIRED test_home)
endfunction()

# The test <name>_parts: every Qt Test function of the program <name> runs
# in the test <name> or one of its parts (cmake/CheckTestParts.cmake).
function(ovantu_check_test_parts name)
  get_property(functions GLOBAL PROPERTY OVANTU_PARTS_${name})
  list(JOIN functions "," functions)
  add_test(NAME ${name}_parts COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}>
           "-DFUNCTIONS=${functions}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestParts.cmake)
  get_test_property(${name} ENVIRONMENT env)
  set_tests_properties(${name}_parts PROPERTIES ENVIRONMENT "${env}" TIMEOUT 60)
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
    # Plain C++ tests: no moc pass, and one shared precompiled GoogleTest and
    # JSON header, which is most of each test file's compile time.
    set_target_properties(${prefix}_${stem} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(${prefix}_${stem} REUSE_FROM ovantu_gtest_pch)
    # Qt compiles the tests that link it with -fPIC, and GCC refuses a
    # precompiled header made with other code-model flags: every user of the
    # shared header is compiled as it was.
    target_compile_options(${prefix}_${stem} PRIVATE -fPIC)
  endforeach()
endfunction()

# The precompiled header the plain GoogleTest executables share.
if(NOT TARGET ovantu_gtest_pch)
  file(WRITE ${CMAKE_BINARY_DIR}/ovantu_gtest_pch.cpp "// anchor of the shared test header\n")
  add_library(ovantu_gtest_pch STATIC ${CMAKE_BINARY_DIR}/ovantu_gtest_pch.cpp)
  set_target_properties(ovantu_gtest_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(ovantu_gtest_pch PUBLIC GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_compile_options(ovantu_gtest_pch PRIVATE -O0 -g0 -fPIC)
  target_precompile_headers(ovantu_gtest_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <string> <string_view> <vector> <map> <optional> <array> <algorithm> <memory>)
endif()

# ovantu_add_plain_library(<name> <alias>)
# A plain C++ module (no Qt): every .cpp of the calling folder and of its
# generated/ subfolder.
function(ovantu_add_plain_library name alias)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/generated/*.cpp)
  add_library(${name} STATIC ${sources})
  add_library(${alias} ALIAS ${name})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ovantu_add_bench(<name> SOURCES ... [LIBS ...])
# CHARTS: the benchmark casts charts at random moments (bench/support) and
# prints each figure against the random-date solar -> lunar conversion.
function(ovantu_add_bench name)
  cmake_parse_arguments(ARG "CHARTS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_CHARTS)
    # Its main replaces benchmark_main; the yardstick sits beside randomMoments().
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ovantu_bench_support)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# QML modules: by default the QML files are compiled at load time rather than
# ahead of time, which keeps a fresh build within the CI budget (ahead-of-time
# compilation made about a third of the build). -DOVANTU_QML_CACHEGEN=ON
# restores it for release builds.
option(OVANTU_QML_CACHEGEN "Compile QML ahead of time with qmlcachegen" OFF)
if(NOT OVANTU_QML_CACHEGEN)
  function(qt_add_qml_module target)
    qt6_add_qml_module(${target} ${ARGN} NO_CACHEGEN)
  endfunction()
endif()

# ovantu_add_ubsan_test(<name> SOURCES ... COPIES <plain libraries> [LIBS ...])
# A GoogleTest executable built, together with its own copies of the plain
# libraries it names (their sources and per-file options), under the
# undefined-behaviour sanitizer: the first overflow or other fault ends the run
# with its report, where the ordinary build would let it wrap unseen.
function(ovantu_add_ubsan_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;COPIES;LIBS" ${ARGN})
  set(sanitize -fsanitize=undefined -fno-sanitize-recover=all)
  ovantu_add_test(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_compile_options(${name} PRIVATE ${sanitize})
  target_link_options(${name} PRIVATE ${sanitize})
  foreach(lib IN LISTS ARG_COPIES)
    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_source_file_property(options ${source} DIRECTORY ${dir} COMPILE_OPTIONS)
      if(options)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
      endif()
    endforeach()
    # Object libraries: the executable takes every object, so the copies
    # need no link order among themselves.
    add_library(${name}_${lib} OBJECT ${sources})
    set_target_properties(${name}_${lib} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_include_directories(${name}_${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name}_${lib} PUBLIC nlohmann_json::nlohmann_json)
    target_compile_options(${name}_${lib} PRIVATE ${sanitize})
    target_link_libraries(${name} PRIVATE ${name}_${lib})
  endforeach()
endfunction()
