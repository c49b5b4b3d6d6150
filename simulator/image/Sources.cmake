# Sources of the simulator's image part and of its tests (lists SIM_SOURCES,
# SIM_TEST_SOURCES, SIM_TEST_LIBS; the program's own files in SIM_MAIN_SOURCES).
list(APPEND SIM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Sim_ImageBytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_Module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_InitValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_IoTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_BindingTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_LoadFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_Download.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sim_OnlineChange.cpp)
list(APPEND SIM_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ConfigurationTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ImageBuildTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ImageErrorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/IoTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/BindingTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ModuleHeaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/OnlineChangeTest.cpp)
# The tests build a project with the build library.
list(APPEND SIM_TEST_LIBS Tov ruk_server_testing)
