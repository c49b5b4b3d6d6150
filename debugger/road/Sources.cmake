# The whole road on the installation's sample project: built by the build
# library, downloaded by the debugger's download dialog to the simulator
# target through the data server program, then debugged and watched; over
# TCP/IP too, with the simulator and the communication server as programs.
list(APPEND WIB_TEST_SOURCES
    road/tests/SampleRoadTest.cpp
    road/tests/SampleDownloadRoadTest.cpp
    road/tests/SampleTcpRoadTest.cpp
)
if(VELMORA_TESTS)
    cmake_language(DEFER CALL add_dependencies Wib_tests VELMORA VcomSrv)
endif()
