# Requests of the editor programs and of other programs through the services
# module, served by the main frame.
list(APPEND ZAM_SOURCES
    requests/Zam_EditorRequests.cpp requests/Zam_EditorRequests.h
    requests/Zam_CServicesRequests.cpp requests/Zam_CServicesRequests.h
    requests/Zam_ArchHookMenus.cpp requests/Zam_ArchHookMenus.h
    requests/Zam_CHookMenu.cpp requests/Zam_CHookMenu.h
    requests/Zam_CHookMenuItem.h
    requests/Zam_CWibEditorDebugger.cpp requests/Zam_CWibEditorDebugger.h
    requests/Zam_CMainFrameRequests.cpp
)
list(APPEND ZAM_TEST_SOURCES
    requests/tests/EditorRequestsTest.cpp
    requests/tests/EditorRequestsRoadTest.cpp
    requests/tests/HookMenuTest.cpp
    requests/tests/ServicesRequestsTest.cpp
)
# The graphic editor's stand-in that sends requests through the services
# module in the tests, and a user-hooks module offering menu entries.
if(VELMORA_TESTS)
    add_executable(Zam_VekStandIn requests/tests/VekStandIn.cpp)
    target_link_libraries(Zam_VekStandIn PRIVATE Qesh)
    # The hooks module of the hook-menu tests.
    add_library(ZamHookMenuTestHooks SHARED requests/tests/HookMenuTestModule.cpp)
    set_target_properties(ZamHookMenuTestHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Zam_tests Zam_VekStandIn ZamHookMenuTestHooks)
endif()
