# The debug mode of the main frame: entering and leaving debugging, the
# debugger object and its adapter for the project model, the targets'
# status, the debug commands and the simulator load files.
list(APPEND ZAM_SOURCES
    debugmode/Zam_CDebugClientAdapter.cpp debugmode/Zam_CDebugClientAdapter.h
    debugmode/Zam_CDebugMode.h
    debugmode/Zam_CFrameEditorDebugger.cpp debugmode/Zam_CFrameEditorDebugger.h
    debugmode/Zam_DebugModeSupport.cpp debugmode/Zam_DebugModeSupport.h
    debugmode/Zam_MainFrameDebug.cpp
    debugmode/Zam_MainFrameDebugCommands.cpp
    debugmode/Zam_MainFrameUnlock.cpp
    debugmode/Zam_MainFrameSpy.cpp debugmode/Zam_SpyRequest.h
    debugmode/Zam_SimulationFiles.cpp debugmode/Zam_SimulationFiles.h
)
list(APPEND ZAM_TEST_SOURCES
    debugmode/tests/SimulationFilesTest.cpp
    debugmode/tests/UnlockProgramTest.cpp
    debugmode/tests/DebugModeRoadTest.cpp debugmode/tests/FrameRoadFixture.h
    debugmode/tests/SpyListFrameTest.cpp
)
# The road test runs the sample project with the data server program and the
# simulator target, as the debugger's road tests do.
list(APPEND ZAM_TEST_LIBS QipCore Tov ruk_server_testing VmoSim velmora_testsupport)
