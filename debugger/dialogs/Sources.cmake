# The dialogs' logic: cycle time, write checks, the running-resource
# question and the mirror targets; the forms are the program's.
list(APPEND WIB_SOURCES
    dialogs/Wib_CTimeCycle.cpp
    dialogs/Wib_WriteDialogs.cpp
    dialogs/Wib_RunningResourceDlg.cpp
    dialogs/Wib_CMirrorDlg.cpp
    dialogs/Wib_MirrorCommServer.cpp
    dialogs/Wib_DialogsDebug.cpp
)
list(APPEND WIB_TEST_SOURCES
    dialogs/tests/TimeCycleTest.cpp
    dialogs/tests/WriteDialogsTest.cpp
    dialogs/tests/MirrorDlgTest.cpp
    dialogs/tests/DialogsRoadTest.cpp
)
