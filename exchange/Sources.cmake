# Sources of the exchange layer and of its tests. Each group keeps its own block.

# Context, driver registry, connections and notifications.
list(APPEND VMOTGX_SOURCES
    Tgx_Context.cpp
    Tgx_Connect.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/TgxTestDriver.cpp
    tests/TgxContextTest.cpp
    tests/TgxConnectTest.cpp
)

# Symbol tables.
list(APPEND VMOTGX_SOURCES
    Dsym_Areas.cpp
    Dsym_Init.cpp
    Dsym_Loader.cpp
    Dsym_Path.cpp
    Dsym_Search.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/DsymTableTest.cpp
)
