# Run as a script once the unit-test binary is linked: lists the binary's
# tests and writes CTEST_FILE, one CTest test for each test suite, run in a
# process of its own with every test of the suite; with WHOLE on, one CTest
# test that runs the binary whole instead.
#
# A process per test cost more than most tests themselves: starting the
# binary, and under the sanitizers relocating its check records, took a
# quarter of a second to most of a second each, over a thousand times per
# pass. The suites share a process the way their fixtures were written to
# (each test sets up and tears down what it uses).
#
# Each CTest test's HOME is a folder of its own under TEST_HOME, emptied as
# the test starts: suites run side by side, and what one leaves there must
# not reach another, or a later run of itself.
#
# A run of the whole binary is how a developer runs it, with or without a
# filter, and it shows what a suite leaves behind for the suites after it in
# the same process (a global still pointing at a freed object, a cache of
# one game read by the next); scripts/test has one of its two passes run it
# so (scripts/build).
#
# Inputs (-D): TEST_EXECUTABLE, TEST_HOME (where the tests' HOME folders go),
# WHOLE, WORKING_DIRECTORY, RESULTS_DIR (a GoogleTest XML report per CTest
# test, which scripts/test counts) and CTEST_FILE.
if(NOT IS_ABSOLUTE "${TEST_HOME}")
  message(FATAL_ERROR "TEST_HOME must be an absolute folder, not '${TEST_HOME}': each test empties a folder in it")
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

# unit_test(NAME CASES ARGS...): a CTest test NAME that runs the binary with
# ARGS and writes its report as NAME.xml. Without timings of an earlier run,
# the tests with more cases start first, so that no large one starts last and
# runs on alone.
set(script "")
function(unit_test name cases)
  string(REPLACE "/" "_" report "${name}")
  math(EXPR cost "${cases} / 4 + 1")
  string(APPEND script
    "add_test([=[${name}]=] sh -c [==[rm -rf \"$0\" && mkdir -p \"$0\" && export HOME=\"$0\" && exec \"$@\"]==] "
    "[==[${TEST_HOME}/${report}]==] env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "
    "[==[${TEST_EXECUTABLE}]==] ${ARGN} "
    "[==[--gtest_output=xml:${RESULTS_DIR}/${report}.xml]==])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] COST ${cost})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

if(WHOLE)
  set(all_cases 0)
  foreach(suite IN LISTS suites)
    math(EXPR all_cases "${all_cases} + ${cases_${suite}}")
  endforeach()
  get_filename_component(binary "${TEST_EXECUTABLE}" NAME)
  unit_test("${binary}" ${all_cases})
else()
  foreach(suite IN LISTS suites)
    unit_test("${suite}" ${cases_${suite}} "[=[--gtest_filter=${suite}.*]=]")
  endforeach()
endif()
file(WRITE "${CTEST_FILE}" "${script}")
