# Run after a test program is built (cmake -P): lists its tests and writes
# the CTest file that runs each test suite as one test, and each case named
# in SINGLE_TESTS as a test of its own (left out of its suite's run). A
# suite's test is named "program:Suite" (two programs may share a suite's
# name), a single case "Suite.Case".
#
#   TEST_EXECUTABLE   the test program
#   TEST_RUNNER       scripts/run-test, through which every test runs
#   TEST_WORKING_DIR  the folder the tests run in
#   SINGLE_TESTS      the file of cases run one to a test ("Suite.Case" a line)
#   OUTPUT            the CTest file to write

# A program just linked may not start at once ("Text file busy": a process
# forked by another build step while the linker still held the file open
# for writing keeps it so until it execs): try again a few times.
foreach(attempt RANGE 1 5)
    execute_process(
        COMMAND ${TEST_RUNNER} ${TEST_EXECUTABLE} --gtest_list_tests
        WORKING_DIRECTORY ${TEST_WORKING_DIR}
        TIMEOUT 60
        RESULT_VARIABLE result
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors)
    if(result EQUAL 0 OR NOT "${errors}${listing}" MATCHES "Text file busy")
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
endforeach()
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

set(singles "")
if(EXISTS ${SINGLE_TESTS})
    file(STRINGS ${SINGLE_TESTS} lines)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#")
            list(APPEND singles "${line}")
        endif()
    endforeach()
endif()

# The listing: "Suite." lines, each followed by "  Case" lines; a typed or
# value-parameterised entry carries a "  # ..." comment after its name.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS listing)
    string(REGEX REPLACE "  +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(cases_${suite} 0)
        set(left_${suite} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND suite)
        set(case "${suite}.${CMAKE_MATCH_1}")
        list(FIND singles "${case}" single)
        if(single EQUAL -1)
            math(EXPR cases_${suite} "${cases_${suite}} + 1")
        else()
            list(APPEND left_${suite} "${case}")
        endif()
    endif()
endforeach()

set(text "")
macro(add_one name filter)
    string(APPEND text
        "add_test([==[${name}]==] [==[${TEST_RUNNER}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] SKIP_RETURN_CODE 77)\n")
endmacro()
foreach(suite IN LISTS suites)
    if(cases_${suite} GREATER 0)
        set(filter "${suite}.*")
        if(left_${suite})
            list(JOIN left_${suite} ":" left)
            set(filter "${filter}-${left}")
        endif()
        get_filename_component(program "${TEST_EXECUTABLE}" NAME)
        add_one("${program}:${suite}" "${filter}")
    endif()
    foreach(case IN LISTS left_${suite})
        add_one("${case}" "${case}")
        # A case that floods a server as another user and times the
        # owner's answers measures the server, not the machine: it runs
        # while no other test does.
        if(case MATCHES "OtherUser\\.")
            string(APPEND text "set_tests_properties([==[${case}]==] PROPERTIES RUN_SERIAL TRUE)\n")
        endif()
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${text}")
