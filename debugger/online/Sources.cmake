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

# The hooks module the on-line change tests have the user hooks library load.
if(VELMORA_TESTS)
    add_library(WibOnlineHooks SHARED ${CMAKE_CURRENT_SOURCE_DIR}/online/tests/OnlineHooks.cpp)
    set_target_properties(WibOnlineHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Wib_tests WibOnlineHooks Vok)
endif()
