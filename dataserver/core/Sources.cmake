# Sources of the server's core services and of their tests. Each group keeps
# its own block. Paths are relative to dataserver/.

# The trace and the console lines.
list(APPEND QIP_SOURCES
    core/Qip_Trace.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipTraceTest.cpp
)

# Value formatting.
list(APPEND QIP_SOURCES
    core/Qip_ValueFormat.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipValueFormatTest.cpp
)

# The exchange-layer access locks and the notification identifiers.
list(APPEND QIP_SOURCES
    core/Qip_Semaphore.cpp
    core/QipTgxAccess.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipTgxAccessTest.cpp
)

# The refresh schedule.
list(APPEND QIP_SOURCES
    core/Qip_Scheduler.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipSchedulerTest.cpp
)

# The shared memory area of the variables' values.
list(APPEND QIP_SOURCES
    core/Qip_NamedObject.cpp
    core/Qip_SharedMem.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipSharedMemTest.cpp
)

# The driver tasks.
list(APPEND QIP_SOURCES
    core/Qip_DriverTasks.cpp
)
list(APPEND QIP_TEST_SOURCES
    core/tests/QipDriverTasksTest.cpp
)
