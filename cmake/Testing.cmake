enable_testing()
include(GoogleTest)

if(EXISTS "${VORNETTA_GTEST_SOURCE}/CMakeLists.txt")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${VORNETTA_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  # Every test program of the cross build runs under Wine through this runner, so plain ctest
  # works; its server and display are stopped by the cleanup test below.
  set(VORNETTA_WINE_RUN "${PROJECT_SOURCE_DIR}/scripts/wine-run")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VORNETTA_WINE_RUN};--build;${CMAKE_BINARY_DIR};--headless")
  add_test(NAME wine.stop COMMAND "${VORNETTA_WINE_RUN}" --build "${CMAKE_BINARY_DIR}" --stop)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# vornetta_add_test(NAME [WINDOWS] SOURCES... LIBRARIES... [PROPERTIES...]): one test program,
# its cases discovered; PROPERTIES are ctest properties given to every case. WINDOWS: its cases
# open windows and compete for activation and focus on the one display, so they run one at a time.
function(vornetta_add_test name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(WIN32)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/test_program.rc")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  # A first Wine start can take seconds longer than discovery's default 5 s.
  set(window_properties "")
  if(ARG_WINDOWS)
    # One at a time, and with the Hangul font links in place (see scripts/wine-run).
    set(window_properties RUN_SERIAL TRUE ENVIRONMENT VORNETTA_FONT_LINKS=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       PROPERTIES FIXTURES_REQUIRED wine ${window_properties} ${ARG_PROPERTIES})
endfunction()
