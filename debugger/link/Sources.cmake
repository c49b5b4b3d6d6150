# The client link to the data server: the links and their object lists, the
# callback thread, the shared memory view, the request writers, the trace.
list(APPEND WIB_SOURCES
    link/Qip_TraceLib.cpp
    link/Qip_Link.cpp
    link/Qip_ObjsList.cpp
    link/Qip_VariablesList.cpp
    link/Qip_ResObjsList.cpp
    link/Qip_CmgObjsList.cpp
)
list(APPEND WIB_TEST_SOURCES
    link/tests/Qip_LinkTest.cpp
    link/tests/Qip_LinkRoadTest.cpp
    link/tests/Qip_TraceLibTest.cpp
)
# The tests run the data server program (and its test helpers); the road
# test serves a built resource from the simulator target.
list(APPEND WIB_TEST_LIBS QipCore Tov ruk_server_testing VmoSim)
function(wib_tests_start_the_server)
    if(TARGET Wib_tests AND TARGET Qip_srv)
        add_dependencies(Wib_tests Qip_srv)
    endif()
endfunction()
cmake_language(DEFER CALL wib_tests_start_the_server)
