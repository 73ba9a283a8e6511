# Run by ctest before it runs anything: lists a test program's cases and writes one ctest entry
# per suite, or per case for the suites named in per_case (cases that drive the built programs
# from outside, where one hanging case must not hide its siblings). A suite's cases share one
# process, so under Wine a suite pays one process start instead of one per case.
#
# Expects: program, emulator (a list, may be empty), per_case, properties (property and value
# pairs as text, written as they stand), locks (the resources every entry holds alone; the
# per-case entries hold the user's history too), tests_file (where the entries are cached).

if(NOT EXISTS "${tests_file}" OR NOT "${tests_file}" IS_NEWER_THAN "${program}"
   OR NOT "${tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
   OR NOT "${tests_file}" IS_NEWER_THAN "${CMAKE_PARENT_LIST_FILE}")
  execute_process(COMMAND ${emulator} "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${program} failed (${result}):\n${listing}")
  endif()
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(command "")
  foreach(part IN LISTS emulator ITEMS "${program}")
    string(APPEND command " [==[${part}]==]")
  endforeach()
  set(suite_properties "${properties}")
  if(locks)
    string(APPEND suite_properties " RESOURCE_LOCK [==[${locks}]==]")
  endif()
  set(case_locks ${locks} user_history)
  set(case_properties "${properties} RESOURCE_LOCK [==[${case_locks}]==]")
  # A case that skips itself is reported as skipped, not passed.
  string(APPEND case_properties " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  set(entries "")
  set(suite "")
  foreach(line IN LISTS lines)
    # "Suite." starts a suite, "  Case" (with "  # GetParam() = ..." after a parameter) a case.
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^.*/" "" bare_suite "${suite}")
      list(FIND per_case "${bare_suite}" at)
      if(NOT at EQUAL -1)
        set(whole_suite FALSE)
      else()
        set(whole_suite TRUE)
        string(APPEND entries "add_test([==[${suite}]==]${command} [==[--gtest_filter=${suite}.*]==])\n")
        if(suite_properties)
          string(APPEND entries "set_tests_properties([==[${suite}]==] PROPERTIES${suite_properties})\n")
        endif()
      endif()
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT whole_suite)
      set(name "${suite}.${CMAKE_MATCH_1}")
      if(name MATCHES "\\.DISABLED_")
        continue()
      endif()
      string(APPEND entries "add_test([==[${name}]==]${command} [==[--gtest_filter=${name}]==])\n")
      string(APPEND entries "set_tests_properties([==[${name}]==] PROPERTIES${case_properties})\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${entries}")
endif()
include("${tests_file}")
