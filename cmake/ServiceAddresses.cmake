# The rule for the addresses compiled into the program. It runs elevated and trusts what the web
# service answers (the answer's lists hide entries from the user), so it speaks only to https
# addresses; plain http only to this machine's own loopback address, for development.

set(_vornetta_url_characters "^[]A-Za-z0-9._~:/?#[@!$&'()*+,;=%-]+$")
set(_vornetta_loopback_host "^(localhost|127\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)|\\[::1\\])(:[0-9]+)?$")

# Whether authority (host and port of an http address) is a loopback address.
function(_vornetta_is_loopback authority result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT authority MATCHES "${_vornetta_loopback_host}")
    return()
  endif()
  foreach(octet IN ITEMS "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
    if(NOT octet STREQUAL "" AND octet GREATER 255)
      return()
    endif()
  endforeach()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

# Stops the configuration unless value is an https address, or an http address of this machine's
# loopback address; setting names the cache variable in the message.
function(vornetta_check_address setting value)
  set(rule "only an https address will do, or plain http to this machine's loopback address \
(127.0.0.0/8, localhost, [::1]) for development: the program runs with administrator rights and \
acts on what it receives")
  if(NOT value MATCHES "${_vornetta_url_characters}")
    message(FATAL_ERROR "${setting} \"${value}\" holds characters that do not belong in an address; ${rule}.")
  endif()
  string(TOLOWER "${value}" lower)
  if(NOT lower MATCHES "^([a-z][a-z0-9+.-]*)://([^/?#]*)")
    message(FATAL_ERROR "${setting} \"${value}\" is not an absolute address; ${rule}.")
  endif()
  set(scheme "${CMAKE_MATCH_1}")
  set(authority "${CMAKE_MATCH_2}")
  if(authority STREQUAL "" OR authority MATCHES "@")
    message(FATAL_ERROR "${setting} \"${value}\" names no plain host; ${rule}.")
  endif()
  if(scheme STREQUAL "https")
    return()
  endif()
  _vornetta_is_loopback("${authority}" loopback)
  if(NOT scheme STREQUAL "http" OR NOT loopback)
    message(FATAL_ERROR "${setting} is \"${value}\": ${rule}.")
  endif()
endfunction()

# Checks the address settings: the service's start-up endpoint, the product page and the host of
# the entry pages (always reached over https), each of which may be empty (no service, the About
# box, a web search), and the web search (https, its query place "%s" once).
function(vornetta_check_service_addresses)
  if(NOT VORNETTA_SERVICE_URL STREQUAL "")
    vornetta_check_address(VORNETTA_SERVICE_URL "${VORNETTA_SERVICE_URL}")
  endif()
  if(NOT VORNETTA_PRODUCT_URL STREQUAL "")
    vornetta_check_address(VORNETTA_PRODUCT_URL "${VORNETTA_PRODUCT_URL}")
  endif()
  vornetta_check_address(VORNETTA_SEARCH_URL "${VORNETTA_SEARCH_URL}")
  string(FIND "${VORNETTA_SEARCH_URL}" "%s" first)
  string(FIND "${VORNETTA_SEARCH_URL}" "%s" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last OR NOT VORNETTA_SEARCH_URL MATCHES "^[Hh][Tt][Tt][Pp][Ss]://")
    message(FATAL_ERROR "VORNETTA_SEARCH_URL \"${VORNETTA_SEARCH_URL}\" must be an https address with %s once, \
where the query goes")
  endif()
  if(NOT VORNETTA_ENTRY_HOST STREQUAL "" AND
     NOT VORNETTA_ENTRY_HOST MATCHES "^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?$")
    message(FATAL_ERROR "VORNETTA_ENTRY_HOST \"${VORNETTA_ENTRY_HOST}\" is not a host name (with an optional \
port): the entry pages are https://<host>/entry/...")
  endif()
endfunction()
