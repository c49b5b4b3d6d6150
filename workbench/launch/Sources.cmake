# The programs beside the workbench (data server, simulators, viewers, the
# HMI tools) and the resource code files for the target.
list(APPEND ZAM_SOURCES
    launch/Zam_CAppHmi.cpp
    launch/Zam_CAppLaunch.cpp
    launch/Zam_CAppPrograms.cpp
    launch/Zam_DocLaunchCommands.cpp launch/Zam_ScreenBuilder.h
    launch/Zam_LaunchNames.h
    launch/Zam_ProcessRecord.cpp launch/Zam_ProcessRecord.h
    launch/Zam_ResourceFiles.cpp launch/Zam_ResourceFiles.h
    launch/Zam_SimulatorEndpoint.cpp launch/Zam_SimulatorEndpoint.h
)
list(APPEND ZAM_TEST_SOURCES
    launch/tests/HmiTest.cpp
    launch/tests/LaunchFixture.h
    launch/tests/LaunchTest.cpp
    launch/tests/ResourceFilesTest.cpp
    launch/tests/SimulatorEndTest.cpp
)
