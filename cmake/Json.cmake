# nlohmann/json is header-only. For the MinGW build its headers are reached through a folder of
# the build tree: adding the host's /usr/include would let glibc headers shadow MinGW's.
find_path(VORNETTA_JSON_INCLUDE nlohmann/json.hpp
          PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
find_path(VORNETTA_JSON_INCLUDE nlohmann/json.hpp)
if(NOT VORNETTA_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json not found: run scripts/setup")
endif()

set(_json_dir "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${_json_dir}")
file(CREATE_LINK "${VORNETTA_JSON_INCLUDE}/nlohmann" "${_json_dir}/nlohmann" SYMBOLIC)

add_library(vornetta_json INTERFACE)
target_include_directories(vornetta_json SYSTEM INTERFACE "${_json_dir}")
