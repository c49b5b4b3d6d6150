# The download dialog's walk, the progress of a transfer, the files a
# download keeps, and the debugger object's download.
list(APPEND WIB_SOURCES
    download/Wib_CDownloadDlg.cpp
    download/Wib_DebugDownload.cpp
)
list(APPEND WIB_TEST_SOURCES
    download/tests/DownloadRoadTest.cpp
)
