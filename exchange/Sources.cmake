# Sources of the exchange layer and of its tests. Each group keeps its own block.

# Context, driver registry, connections and notifications.
list(APPEND VMOTGX_SOURCES
)
list(APPEND VMOTGX_TEST_SOURCES
)

# Symbol tables.
list(APPEND VMOTGX_SOURCES
)
list(APPEND VMOTGX_TEST_SOURCES
)
