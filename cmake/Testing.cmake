enable_testing()

if(EXISTS "${VORNETTA_GTEST_SOURCE}/CMakeLists.txt")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${VORNETTA_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  # Every test program of the cross build runs under Wine through this runner, so plain ctest
  # works; its server, desktop and display are started and stopped by the tests below.
  set(VORNETTA_WINE_RUN "${PROJECT_SOURCE_DIR}/scripts/wine-run")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VORNETTA_WINE_RUN};--build;${CMAKE_BINARY_DIR};--headless")
  add_test(NAME wine.start COMMAND "${VORNETTA_WINE_RUN}" --build "${CMAKE_BINARY_DIR}" --headless --prepare)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  add_test(NAME wine.stop COMMAND "${VORNETTA_WINE_RUN}" --build "${CMAKE_BINARY_DIR}" --stop)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  # Started by the set-up above; see scripts/wine-run.
  add_executable(desktop_keeper "${PROJECT_SOURCE_DIR}/tests/desktop_keeper.cpp")
  target_link_options(desktop_keeper PRIVATE -municode)
endif()

# vornetta_add_test(NAME [WINDOWS] SOURCES... LIBRARIES... [PER_CASE suites...] [LOCKS names...]):
# one test program, one ctest entry per suite; LOCKS are resources its entries never share with
# another test's. PER_CASE suites switch entries through the user's one history, most of them by
# driving the shipped programs from outside: one entry per case (see TestSuites.cmake), each
# holding that history alone. WINDOWS:
# its cases open windows and compete for activation, focus and the clipboard on the one display,
# so they hold the display's lock; tests that need no display run beside them.
function(vornetta_add_test name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LIBRARIES;LOCKS;PER_CASE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  # Read once per test program instead of once per source. Through it GCC forgets that the
  # standard headers are system headers and reports its known false bounds warnings on short
  # wide strings inlined from them; the sanitizer build checks bounds for real.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
  if(WIN32)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/test_program.rc")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  set(locks ${ARG_LOCKS})
  if(ARG_WINDOWS)
    list(APPEND locks display)
  endif()
  set(properties "")
  if(CMAKE_CROSSCOMPILING)
    string(APPEND properties " FIXTURES_REQUIRED wine")
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(program [==[$<TARGET_FILE:${name}>]==])
set(emulator [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(per_case [==[${ARG_PER_CASE}]==])
set(properties [===[${properties}]===])
set(locks [==[${locks}]==])
set(tests_file [==[${base}_tests.cmake]==])
if(EXISTS \"\${program}\")
  include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
