# Addresses of the maker's web service and web pages, compiled into the program. The default
# service is the development service on the loopback address (tools/devservice), so a build works
# offline out of the box; a release build sets the maker's https addresses.
set(VORNETTA_DEVSERVICE_PORT 47391 CACHE STRING "Port of the development service on 127.0.0.1")
set(VORNETTA_SERVICE_URL "http://127.0.0.1:${VORNETTA_DEVSERVICE_PORT}/api.init.php" CACHE STRING
    "Start-up endpoint of the web service (a release uses https)")
set(VORNETTA_PRODUCT_URL "https://www.tessarin.example/vornetta" CACHE STRING
    "Product page that the logo opens")
set(VORNETTA_ENTRY_HOST "www.tessarin.example" CACHE STRING
    "Host of the entry web pages, reached over https")

set(_service_dir "${CMAKE_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/resources/service_config.h.in" "${_service_dir}/service_config.h" @ONLY)
add_library(vornetta_service_config INTERFACE)
target_include_directories(vornetta_service_config INTERFACE "${_service_dir}")
