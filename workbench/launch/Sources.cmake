# The programs beside the workbench (data server, simulators, viewers, the
# HMI tools) and the resource code files for the target.
list(APPEND ZAM_SOURCES
    launch/Zam_CAppLaunch.cpp
    launch/Zam_LaunchNames.h
    launch/Zam_ProcessRecord.cpp launch/Zam_ProcessRecord.h
)
list(APPEND ZAM_TEST_SOURCES
    launch/tests/LaunchTest.cpp
)
