# The project content window docked in the main frame.
list(APPEND ZAM_SOURCES
    content/Zam_CIOConfigView.cpp content/Zam_CIOConfigView.h
)
list(APPEND ZAM_TEST_SOURCES
    content/tests/ProjectContentTest.cpp
)
