# The download dialog's walk, the progress of a transfer, the files a
# download keeps, and the debugger object's download.
list(APPEND WIB_SOURCES
    download/Wib_CResourceLines.cpp
    download/Wib_CDownloadDlg.cpp
    download/Wib_DebugDownload.cpp
)
list(APPEND WIB_TEST_SOURCES
    download/tests/DownloadRoadTest.cpp
)

# The hooks module the download tests have the user hooks library load.
if(VELMORA_TESTS)
    add_library(WibDownloadHooks SHARED ${CMAKE_CURRENT_SOURCE_DIR}/download/tests/DownloadHooks.cpp)
    set_target_properties(WibDownloadHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Wib_tests WibDownloadHooks Vok)
endif()
