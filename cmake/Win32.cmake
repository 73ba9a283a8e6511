# What every Win32 target of the program compiles and links with.
add_library(vornetta_win32 INTERFACE)
target_compile_definitions(vornetta_win32 INTERFACE
  UNICODE _UNICODE NOMINMAX STRICT
  _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_link_libraries(vornetta_win32 INTERFACE advapi32 shell32 ole32 user32 gdi32 comctl32)
# Nearly every Win32 source includes it, and it costs more to read than most of them to compile.
# Winsock's header must come before it wherever both are used, as in the loopback server's users.
target_precompile_headers(vornetta_win32 INTERFACE <winsock2.h> <windows.h>)

# vornetta_delay_load(TARGET DLL FUNCTION...): an interface target that links DLL so that it is
# mapped on the first call into it rather than before the program's first line. For what the first
# window does not need: each DLL mapped at start costs start-up time and working set.
function(vornetta_delay_load target dll)
  add_library(${target} INTERFACE)
  if(MSVC)
    get_filename_component(base "${dll}" NAME_WE)
    target_link_libraries(${target} INTERFACE ${base} delayimp)
    target_link_options(${target} INTERFACE "/DELAYLOAD:${dll}")
    return()
  endif()
  # MinGW: an import library of only the functions named, made by dlltool as a delay-import library.
  list(JOIN ARGN "\n" exports)
  set(def "${CMAKE_CURRENT_BINARY_DIR}/${target}.def")
  file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  set(library "${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a")
  add_custom_command(OUTPUT "${library}" COMMAND "${CMAKE_DLLTOOL}" --input-def "${def}" --output-delaylib "${library}"
                     DEPENDS "${def}" VERBATIM)
  add_custom_target(${target}_import DEPENDS "${library}")
  add_dependencies(${target} ${target}_import)
  target_link_libraries(${target} INTERFACE "${library}")
endfunction()
