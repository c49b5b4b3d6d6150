# The on-line change: the change of one resource or of several, the
# progress of its transfers, the dialog's logic and the debugger object's
# on-line change.
list(APPEND WIB_SOURCES
    online/Wib_COnlineChange.cpp
    online/Wib_COnlineChangeDlg.cpp
    online/Wib_DebugOnline.cpp
)
list(APPEND WIB_TEST_SOURCES
    online/tests/OnlineChangeRoadTest.cpp
)
