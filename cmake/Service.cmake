# Addresses of the maker's web service and web pages, compiled into the program. The default
# service is the development service on the loopback address (tools/devservice), so a build works
# offline out of the box; the release preset asks no service unless given the maker's https
# address. Configuration stops for an address the program must not trust (cmake/ServiceAddresses.cmake).
set(VORNETTA_DEVSERVICE_PORT 47391 CACHE STRING "Port of the development service on 127.0.0.1")
set(VORNETTA_SERVICE_URL "http://127.0.0.1:${VORNETTA_DEVSERVICE_PORT}/api.init.php" CACHE STRING
    "Start-up endpoint of the web service: https, or http on the loopback address; empty asks no service")
set(VORNETTA_PRODUCT_URL "https://www.tessarin.example/vornetta" CACHE STRING
    "Product page that the logo opens; empty: the logo opens the About box")
set(VORNETTA_ENTRY_HOST "www.tessarin.example" CACHE STRING
    "Host of the entry web pages, reached over https; empty: a row opens a web search for its entry")
set(VORNETTA_SEARCH_URL "https://duckduckgo.com/?q=%s" CACHE STRING
    "Web search that \"Search online\" opens: an https address, %s where the query goes")

include("${CMAKE_CURRENT_LIST_DIR}/ServiceAddresses.cmake")
vornetta_check_service_addresses()

set(_service_dir "${CMAKE_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/resources/service_config.h.in" "${_service_dir}/service_config.h" @ONLY)
add_library(vornetta_service_config INTERFACE)
target_include_directories(vornetta_service_config INTERFACE "${_service_dir}")
