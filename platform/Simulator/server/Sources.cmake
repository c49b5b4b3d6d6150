# Sources of the simulator's server part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).
