# The architecture views: graphic items, the view base with its pointer
# actions, the boxes with their trees, the hardware and single-resource
# views.
list(APPEND ZAM_SOURCES
    archview/Zam_CGraphItem.cpp archview/Zam_CGraphItem.h
    archview/Zam_CPointerActions.cpp archview/Zam_CPointerActions.h
    archview/Zam_CViewArchitecture.cpp archview/Zam_CViewArchitecture.h
)
list(APPEND ZAM_TEST_SOURCES
    archview/tests/ArchViewBaseTest.cpp
)
