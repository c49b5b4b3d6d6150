# The project content window docked in the main frame.
list(APPEND ZAM_SOURCES
    content/Zam_CIOConfigView.cpp content/Zam_CIOConfigView.h
    content/Zam_CIOConfigEquipment.cpp content/Zam_CIOConfigRequests.cpp content/Zam_ContentParts.h
    content/Zam_CFrameIOConfig.cpp content/Zam_CFrameIOConfig.h
)
list(APPEND ZAM_TEST_SOURCES
    content/tests/ProjectContentTest.cpp content/tests/ControllerFrameTest.cpp content/tests/ContentFixture.h
    content/tests/ContentOpenInsertTest.cpp
)
