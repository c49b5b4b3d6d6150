# The debugger object: project look-ups, resource states, error lines,
# passwords and notifications.
list(APPEND WIB_SOURCES
    debug/Wib_Strings.cpp
    debug/Wib_DebugOutput.cpp
    debug/Wib_DebugObjects.cpp
    debug/Wib_CDebug.cpp
    debug/Wib_DebugErrors.cpp
    debug/Wib_DebugConnection.cpp
    debug/Wib_CResDiagnostic.cpp
    debug/Wib_DebugControl.cpp
    debug/Wib_DebugLocks.cpp
    debug/Wib_DebugBreakpoints.cpp
)
list(APPEND WIB_TEST_SOURCES
    debug/tests/DebugObjectsTest.cpp
    debug/tests/DebugRoadTest.cpp
    debug/tests/DebugControlRoadTest.cpp
    debug/tests/DebugLocksRoadTest.cpp
)
