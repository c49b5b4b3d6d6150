# The property sheets and pages of project elements and the workbench's
# dialogs.
list(APPEND ZAM_SOURCES
    dialogs/Zam_CPropertySheet.cpp dialogs/Zam_CPropertySheet.h
    dialogs/Zam_CPropProtectedProjectElement.cpp dialogs/Zam_CPropProtectedProjectElement.h
    dialogs/Zam_DlgText.cpp dialogs/Zam_DlgText.h
)
list(APPEND ZAM_TEST_SOURCES
    dialogs/tests/PropertySheetTest.cpp
)
