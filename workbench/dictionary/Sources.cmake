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
