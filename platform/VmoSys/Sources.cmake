# Sources of the system layer and of its tests. Each group keeps its own block.

# Error numbers.
list(APPEND VMOSYS_SOURCES
    VmoSysErrno.cpp
)
list(APPEND VMOSYS_TEST_SOURCES
    tests/VmoSysErrnoTest.cpp
)

# Memory areas, message queues, settings, files, texts and memory.
list(APPEND VMOSYS_SOURCES
    VmoSysHost.cpp
    VmoSysSpc.cpp
    VmoSysMsgQ.cpp
    VmoSysSettings.cpp
    VmoSysServices.cpp
    VmoSysSecrets.cpp
)
list(APPEND VMOSYS_TEST_SOURCES
    tests/VmoSysSpcTest.cpp
    tests/VmoSysMsgQTest.cpp
    tests/VmoSysServicesTest.cpp
    tests/VmoSysSecretsTest.cpp
    tests/VmoSysOtherUserTest.cpp
)
