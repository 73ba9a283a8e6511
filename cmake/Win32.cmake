# What every Win32 target of the program compiles and links with.
add_library(vornetta_win32 INTERFACE)
target_compile_definitions(vornetta_win32 INTERFACE
  UNICODE _UNICODE NOMINMAX STRICT
  _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_link_libraries(vornetta_win32 INTERFACE advapi32 shell32 ole32 user32 gdi32 comctl32)
