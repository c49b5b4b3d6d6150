# velmora_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest binary. CTest runs each of its test suites as one test (one
# process for the suite's cases: starting a sanitized program costs more
# than most cases), listed after each build (cmake/VelmoraSuiteTests.cmake).
# The cases named in scripts/unprivileged-tests run one to a test, as that
# script runs them again by name. The tests run with few password rounds
# (VELMORA_PASSWORD_ITERATIONS) to stay fast.
if(VELMORA_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

function(velmora_add_test)
    if(NOT VELMORA_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    # The test framework's templates dominate the compile: the files of one
    # folder are compiled together, as many to a unit as the libraries' files
    # (VELMORA_UNITY_SIZE; 0: the whole folder), never across folders, so a
    # folder's helpers and using-directives meet only their neighbours.
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # In a unit the test files are included files: g++ then warns of every
    # test deriving from a fixture of the file's anonymous namespace. The
    # tests' case tables leave the members a case does not need to their
    # value-initialised defaults, and an expectation is often the only
    # statement of an if: GoogleTest's macros are written to stand there, but
    # g++ sees the else inside them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage -Wno-missing-field-initializers
                               -Wno-dangling-else)
    endif()
    velmora_test_code_options(${T_NAME})
    foreach(src IN LISTS T_SOURCES)
        get_filename_component(dir ${src} DIRECTORY)
        string(MAKE_C_IDENTIFIER "x${dir}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        if(VELMORA_UNITY_SIZE GREATER 0)
            math(EXPR chunk "${count_${key}} / ${VELMORA_UNITY_SIZE}")
        else()
            set(chunk 0)
        endif()
        math(EXPR count_${key} "${count_${key}} + 1")
        set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${chunk}")
    endforeach()
    # The test's own folder (fixtures, helpers) by its path from the root.
    velmora_offer_headers(${T_NAME} .)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock velmora_testmain velmora_testsupport)
    # A test that links a Qt module other than Widgets alone is compiled
    # position-independent as Qt asks, which neither header set of the tests
    # is made with: it compiles without one.
    velmora_links_qt(qt ${T_LIBS})
    velmora_links_qt(qt_module CORE ${T_LIBS})
    if(qt)
        velmora_use_pch(${T_NAME} gtest_qt)
    elseif(NOT qt_module)
        velmora_use_pch(${T_NAME} gtest)
    endif()
    target_compile_definitions(${T_NAME} PRIVATE
        VELMORA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VELMORA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
    # Each test runs, and is listed, through scripts/run-test: the offscreen
    # Qt platform, few password rounds and a temporary folder of its own.
    # (An ENVIRONMENT property of more than one variable does not survive
    # test discovery: only its first variable reached the tests.)
    set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/scripts/run-test)
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_include.cmake")
    add_custom_command(TARGET ${T_NAME} POST_BUILD
        BYPRODUCTS ${suites_file}
        COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${T_NAME}>
            -D TEST_RUNNER=${PROJECT_SOURCE_DIR}/scripts/run-test
            -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D SINGLE_TESTS=${PROJECT_SOURCE_DIR}/scripts/unprivileged-tests
            -D OUTPUT=${suites_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/VelmoraSuiteTests.cmake
        VERBATIM)
    # A changed listing script or list of single cases lists the tests again.
    set_property(TARGET ${T_NAME} APPEND PROPERTY LINK_DEPENDS
        ${PROJECT_SOURCE_DIR}/cmake/VelmoraSuiteTests.cmake
        ${PROJECT_SOURCE_DIR}/scripts/unprivileged-tests)
    file(WRITE ${include_file}
        "if(EXISTS \"${suites_file}\")\n"
        "    include(\"${suites_file}\")\n"
        "else()\n"
        "    add_test(${T_NAME}_NOT_BUILT ${T_NAME}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
