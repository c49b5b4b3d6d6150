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
)
list(APPEND VMOTGX_TEST_SOURCES
)
