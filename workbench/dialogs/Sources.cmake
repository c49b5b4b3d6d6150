# The property sheets and pages of project elements and the workbench's
# dialogs.
list(APPEND ZAM_SOURCES
    dialogs/Zam_CPropertySheet.cpp dialogs/Zam_CPropertySheet.h
    dialogs/Zam_CControlGrid.cpp dialogs/Zam_CControlGrid.h
    dialogs/Zam_CDlgResourceOptions.cpp dialogs/Zam_CDlgResourceOptions.h
    dialogs/Zam_CDlgWorkbench.cpp dialogs/Zam_CDlgWorkbench.h
    dialogs/Zam_CPropCompiler.cpp dialogs/Zam_CPropCompiler.h
    dialogs/Zam_CPropCodeGeneration.cpp dialogs/Zam_CPropCodeGeneration.h
    dialogs/Zam_CPropNetwork.cpp dialogs/Zam_CPropNetwork.h
    dialogs/Zam_CPropOEM.cpp dialogs/Zam_CPropOEM.h
    dialogs/Zam_CPropGenNetwork.cpp dialogs/Zam_CPropGenNetwork.h
    dialogs/Zam_CPropGeneral.cpp dialogs/Zam_CPropGeneral.h
    dialogs/Zam_CPropConfigPswd.cpp dialogs/Zam_CPropConfigPswd.h
    dialogs/Zam_CPropConnect.cpp dialogs/Zam_CPropConnect.h
    dialogs/Zam_CPropProtectedProjectElement.cpp dialogs/Zam_CPropProtectedProjectElement.h
    dialogs/Zam_CPropSettings.cpp dialogs/Zam_CPropSettings.h
    dialogs/Zam_CPropSfcFBSettings.cpp dialogs/Zam_CPropSfcFBSettings.h
    dialogs/Zam_CPropProjectVersionControl.cpp dialogs/Zam_CPropProjectVersionControl.h
    dialogs/Zam_CPropVelscopeProject.cpp dialogs/Zam_CPropVelscopeProject.h
    dialogs/Zam_CPropTarget.cpp dialogs/Zam_CPropTarget.h
    dialogs/Zam_CPropTargetOpt.cpp dialogs/Zam_CPropTargetOpt.h
    dialogs/Zam_DlgText.cpp dialogs/Zam_DlgText.h
    dialogs/Zam_CDlgExportRes.cpp dialogs/Zam_CDlgExportRes.h
    dialogs/Zam_Ciro.cpp dialogs/Zam_Ciro.h
    dialogs/Zam_HistoryLog.cpp dialogs/Zam_HistoryLog.h
    dialogs/Zam_CDlgVersionControl.cpp dialogs/Zam_CDlgVersionControl.h
    dialogs/Zam_CDlgHistoryReport.cpp dialogs/Zam_CDlgHistoryReport.h
    dialogs/Zam_HistoryCompare.cpp
    dialogs/Zam_VersionTrees.cpp dialogs/Zam_VersionTrees.h
    dialogs/Zam_CDlgViewDifferences.cpp dialogs/Zam_CDlgViewDifferences.h
    dialogs/Zam_FindReplace.cpp dialogs/Zam_FindReplace.h
    dialogs/Zam_CDlgFindReplace.cpp dialogs/Zam_CDlgFindReplace.h
    dialogs/Zam_CShowDep.cpp dialogs/Zam_CShowDep.h
    dialogs/Zam_CProShowDep.cpp dialogs/Zam_CProShowDep.h
    dialogs/Zam_CDiagnosticSheet.cpp dialogs/Zam_CDiagnosticSheet.h
    dialogs/Zam_CPropTiming.cpp dialogs/Zam_CPropTiming.h
    dialogs/Zam_CThreadImportVmo3.cpp dialogs/Zam_CThreadImportVmo3.h
    dialogs/Zam_ImportVmo3Options.cpp dialogs/Zam_ImportVmo3Options.h
    dialogs/Zam_CDlgImportVmo3.cpp dialogs/Zam_CDlgImportVmo3.h
    dialogs/Zam_CImportFrame.cpp dialogs/Zam_CImportFrame.h
    dialogs/Zam_DlgButtons.h
)
list(APPEND ZAM_TEST_SOURCES
    dialogs/tests/PropertySheetTest.cpp dialogs/tests/SheetTestSupport.h
    dialogs/tests/TargetPageTest.cpp dialogs/tests/CompilerOptionsTest.cpp
    dialogs/tests/ResourceParametersTest.cpp dialogs/tests/NetworkSheetTest.cpp
    dialogs/tests/GeneralPageTest.cpp
    dialogs/tests/WorkbenchDialogsTest.cpp
    dialogs/tests/BuildRequestTest.cpp
    dialogs/tests/ResourceOptionsTest.cpp
    dialogs/tests/HistoryLogTest.cpp
    dialogs/tests/VersionControlDialogsTest.cpp
    dialogs/tests/ViewDifferencesTest.cpp
    dialogs/tests/FindReplaceTest.cpp
    dialogs/tests/FindReplaceDialogTest.cpp
    dialogs/tests/FindReplaceRoadTest.cpp
    dialogs/tests/ShowDepTest.cpp
    dialogs/tests/ImportVmo3Test.cpp
    dialogs/tests/ImportVmo3OptionsTest.cpp
    dialogs/tests/DiagnosisPagesTest.cpp
    dialogs/tests/ProjectPagesTest.cpp
)
if(VELMORA_TESTS)
    # The hooks module of the property-page tests.
    add_library(ZamPropertyTestHooks SHARED dialogs/tests/PropertyHooksModule.cpp)
    set_target_properties(ZamPropertyTestHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Zam_tests ZamPropertyTestHooks)
    find_package(SQLite3 REQUIRED)
    list(APPEND ZAM_TEST_LIBS SQLite::SQLite3)
endif()
