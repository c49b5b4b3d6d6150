# Sources of the simulator's stdlib part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).
list(APPEND SIM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Sim_Value.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_CStdFunctions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_CStdBlocks.cpp
)
list(APPEND SIM_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/Sim_StdFunctionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Sim_StdBlocksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Sim_StdLibraryTest.cpp
)
# The library test lays the block structures out with the build's own code.
list(APPEND SIM_TEST_LIBS Tov)
