# The application, the main frame and its bars, the shell's dialogs.
list(APPEND ZAM_SOURCES
    shell/Zam_CApp.cpp shell/Zam_CApp.h
    shell/Zam_CAppCommandLine.cpp shell/Zam_CAppCommandLine.h
    shell/Zam_CAppDialogs.cpp shell/Zam_CAppDialogs.h
    shell/Zam_CAppDocuments.cpp shell/Zam_CAppDocuments.h
    shell/Zam_CAnswerDialog.cpp shell/Zam_CAnswerDialog.h
    shell/Zam_CAppQesh.cpp shell/Zam_CAppQesh.h
    shell/Zam_CBuildBar.cpp shell/Zam_CBuildBar.h
    shell/Zam_CChildFrame.cpp shell/Zam_CChildFrame.h
    shell/Zam_CDlgNewProject.cpp shell/Zam_CDlgNewProject.h
    shell/Zam_CBitmap.cpp shell/Zam_CBitmap.h
    shell/Zam_CDlgOkOkAll.cpp shell/Zam_CDlgOkOkAll.h
    shell/Zam_CDlgSplash.cpp shell/Zam_CDlgSplash.h
    shell/Zam_CDlgProgress.cpp shell/Zam_CDlgProgress.h
    shell/Zam_CDlgYesYesAllNoNoAll.cpp shell/Zam_CDlgYesYesAllNoNoAll.h
    shell/Zam_CMainFrame.cpp shell/Zam_CMainFrame.h
    shell/Zam_CMainFrameQesh.cpp shell/Zam_CMainFrameQesh.h
    shell/Zam_CMainMenu.cpp shell/Zam_CMainMenu.h
    shell/Zam_COptionBar.cpp shell/Zam_COptionBar.h
    shell/Zam_PreviousChild.cpp shell/Zam_PreviousChild.h
    shell/Zam_CPopupButton.cpp shell/Zam_CPopupButton.h
    shell/Zam_CSettings.cpp shell/Zam_CSettings.h
    shell/Zam_Strings.cpp shell/Zam_Strings.h
    shell/Zam_QtText.h
    shell/Zam_TextEditor.cpp shell/Zam_TextEditor.h
)
# The icons drawn for the commands the icon theme has none for.
qt_add_resources(ZAM_ICON_SOURCES shell/Zam_Icons.qrc)
list(APPEND ZAM_SOURCES shell/Zam_Icons.qrc ${ZAM_ICON_SOURCES})
list(APPEND ZAM_TEST_SOURCES
    tests/AppTest.cpp
    tests/BrowseAfterBuildTest.cpp
    tests/ClosingTest.cpp
    tests/CommandLineTest.cpp
    tests/EditorLaunchTest.cpp
    tests/ConfirmDialogTest.cpp
    tests/LayoutRestartTest.cpp
    tests/MainFrameTest.cpp
    tests/OutputBarTest.cpp
    tests/PopupButtonTest.cpp
    tests/ProgressDialogTest.cpp
    tests/OnLineOpenTest.cpp
    tests/ProjectChangeTest.cpp
    tests/ScreenshotTest.cpp
    tests/ShellCommandsTest.cpp
    tests/SplashTest.cpp
    tests/WindowBarsTest.cpp
)
# The tests press keys and click buttons of the real widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
list(APPEND ZAM_TEST_LIBS Qt6::Test)
