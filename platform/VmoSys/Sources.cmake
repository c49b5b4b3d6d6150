# Sources of the system layer and of its tests. Each group keeps its own block.

# Error numbers.
list(APPEND VMOSYS_SOURCES
    VmoSysErrno.cpp
)
list(APPEND VMOSYS_TEST_SOURCES
    tests/VmoSysErrnoTest.cpp
)
