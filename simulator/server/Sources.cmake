# Sources of the simulator's server part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).
list(APPEND SIM_SOURCES
    server/Sim_Kernel.cpp
    server/Sim_Request.cpp
    server/Sim_QueueServer.cpp
    server/Sim_EtcpFrame.cpp
    server/Sim_TcpServer.cpp
    server/Sim_Arguments.cpp
)
list(APPEND SIM_TEST_SOURCES
    server/tests/SimFakeKernel.cpp
    server/tests/SimRequestTest.cpp
    server/tests/SimQueueServerTest.cpp
    server/tests/SimArgumentsTest.cpp
    server/tests/SimEtcpFrameTest.cpp
    server/tests/SimTcpServerTest.cpp
    server/tests/SimTcpOtherUserTest.cpp
)
# The tests drive the server with the exchange layer's own client (over
# the TCP/IP driver through the communication server stand-in too).
list(APPEND SIM_TEST_LIBS VmoTGX Vcom velmora_testsupport)
