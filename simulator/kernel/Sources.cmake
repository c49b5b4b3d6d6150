# Sources of the simulator's kernel part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).

# Warning log, resources and their cycles.
list(APPEND SIM_SOURCES
    kernel/Sim_WarningLog.cpp
    kernel/Sim_Resource.cpp
    kernel/Sim_Target.cpp
    kernel/Sim_TargetSymbols.cpp
    kernel/Sim_ImageCode.cpp
    kernel/Sim_BindingExchange.cpp
    kernel/Sim_DataArea.cpp
)
# The program.
list(APPEND SIM_MAIN_SOURCES kernel/Sim_Main.cpp)
list(APPEND SIM_TEST_SOURCES
    kernel/tests/Sim_ResourceTest.cpp
    kernel/tests/Sim_TargetTest.cpp
    kernel/tests/Sim_RoadTest.cpp
    kernel/tests/Sim_DownloadRoadTest.cpp
    kernel/tests/Sim_DataAreaRoadTest.cpp
    kernel/tests/Sim_DataAreaTest.cpp
    kernel/tests/Sim_BindingExchangeTest.cpp
    kernel/tests/Sim_MainTcpTest.cpp
)

# A project built for the simulator by the build library.
list(APPEND SIM_TEST_SOURCES
    kernel/tests/Sim_BuiltProjectTest.cpp
    kernel/tests/Sim_CallsRoadTest.cpp
    kernel/tests/Sim_IlRoadTest.cpp
    kernel/tests/Sim_IoScanRoadTest.cpp
)
list(APPEND SIM_TEST_LIBS Tov ruk_server_testing)

# The SFC engine.
list(APPEND SIM_SOURCES
    kernel/Sim_Sfc.cpp
)
list(APPEND SIM_TEST_SOURCES
    kernel/tests/Sim_SfcTest.cpp
)
