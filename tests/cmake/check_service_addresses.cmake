# The configure-time check of the compiled-in addresses, in script mode, on the values given with
# -DVORNETTA_SERVICE_URL=... -DVORNETTA_PRODUCT_URL=... -DVORNETTA_ENTRY_HOST=... -DVORNETTA_SEARCH_URL=...
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ServiceAddresses.cmake")
vornetta_check_service_addresses()
message(STATUS "addresses accepted")
