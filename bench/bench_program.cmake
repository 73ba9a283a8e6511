# vornetta_add_bench(NAME SOURCES... LIBRARIES...): a benchmark program with the program's
# manifest settings and default name lists. Built with the program, never run by the tests.
function(vornetta_add_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES} "${PROJECT_SOURCE_DIR}/bench/bench_program.rc")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/resources" "${PROJECT_SOURCE_DIR}/tests"
                                             "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  set_property(SOURCE "${PROJECT_SOURCE_DIR}/bench/bench_program.rc" APPEND PROPERTY OBJECT_DEPENDS
               "${PROJECT_SOURCE_DIR}/resources/name_white.txt" "${PROJECT_SOURCE_DIR}/resources/name_black.txt")
  if(MINGW)
    target_link_options(${name} PRIVATE -municode)
  endif()
endfunction()
