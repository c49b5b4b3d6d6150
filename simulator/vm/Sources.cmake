# Sources of the simulator's vm part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).
list(APPEND SIM_SOURCES
    vm/Sim_TicCodes.cpp
    vm/Sim_PouCode.cpp
    vm/Sim_RunOps.cpp
    vm/Sim_Vm.cpp
)
list(APPEND SIM_TEST_SOURCES
    vm/tests/Sim_PouCodeTest.cpp
    vm/tests/Sim_VmTest.cpp
    vm/tests/Sim_BuiltModulesTest.cpp
)
# The built-project test builds a sample project with the build library.
list(APPEND SIM_TEST_LIBS Tov ruk_server_testing)
