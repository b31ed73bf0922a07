# Run as a script once the unit-test binary is linked: lists the binary's
# tests and writes CTEST_FILE, one CTest test for each test suite, run in a
# process of its own with every test of the suite.
#
# A process per test cost more than most tests themselves: starting the
# binary, and under the sanitizers relocating its check records, took a
# quarter of a second to most of a second each, over a thousand times per
# pass. The suites share a process the way their fixtures were written to
# (each test sets up and tears down what it uses).
#
# Each suite's HOME is a folder of its own under TEST_HOME, emptied as the
# suite starts: suites run side by side, and what one leaves there must not
# reach another, or a later run of itself.
#
# Inputs (-D): TEST_EXECUTABLE, TEST_HOME (where the suites' HOME folders go),
# WORKING_DIRECTORY, RESULTS_DIR (a GoogleTest XML report per suite, which
# scripts/test counts) and CTEST_FILE.
if(NOT IS_ABSOLUTE "${TEST_HOME}")
  message(FATAL_ERROR "TEST_HOME must be an absolute folder, not '${TEST_HOME}': each suite empties a folder in it")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}${listing_errors}")
endif()

# Parameter comments ("# GetParam() = ...") may hold any character, list
# separators included; only the names matter here.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(suite AND line MATCHES "^  [A-Za-z0-9_/]+")
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} listed no tests:\n${listing}")
endif()

set(script "")
foreach(suite IN LISTS suites)
  string(REPLACE "/" "_" report "${suite}")
  # Without timings of an earlier run, the suites with more tests start
  # first, so that no large suite starts last and runs on alone.
  math(EXPR cost "${cases_${suite}} / 4 + 1")
  string(APPEND script
    "add_test([=[${suite}]=] sh -c [==[rm -rf \"$0\" && mkdir -p \"$0\" && export HOME=\"$0\" && exec \"$@\"]==] "
    "[==[${TEST_HOME}/${report}]==] env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "
    "[==[${TEST_EXECUTABLE}]==] [=[--gtest_filter=${suite}.*]=] "
    "[==[--gtest_output=xml:${RESULTS_DIR}/${report}.xml]==])\n"
    "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] COST ${cost})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
