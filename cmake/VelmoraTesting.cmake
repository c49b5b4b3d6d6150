# velmora_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest binary; its cases are discovered by CTest. The tests run
# with few password rounds (VELMORA_PASSWORD_ITERATIONS) to stay fast.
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
    # The test's own folder (fixtures, helpers) by its path from the root.
    velmora_offer_headers(${T_NAME} .)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main velmora_testsupport)
    target_compile_definitions(${T_NAME} PRIVATE
        VELMORA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VELMORA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${T_NAME}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELMORA_BIN_DIR=${VELMORA_BIN_DIR};VELMORA_PASSWORD_ITERATIONS=1000"
        DISCOVERY_TIMEOUT 60)
endfunction()
