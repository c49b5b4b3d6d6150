# The dictionary window: its document, frame, tree view and list view over
# the dictionary data and the dictionary list.
list(APPEND ZAM_SOURCES
    dictionary/Zam_DicWindow.cpp dictionary/Zam_DicWindow.h
)
list(APPEND ZAM_TEST_SOURCES
    dictionary/tests/DicWindowTest.cpp
    dictionary/tests/DicLiveValuesTest.cpp
    dictionary/tests/DicBuildTest.cpp
)
# The hooks module the dictionary tests have the user hooks library load.
if(VELMORA_TESTS)
    add_library(ZamDicHooks SHARED ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/tests/hooks/DicHooks.cpp)
    target_link_libraries(ZamDicHooks PRIVATE vok_api)
    set_target_properties(ZamDicHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Zam_tests ZamDicHooks)
endif()
