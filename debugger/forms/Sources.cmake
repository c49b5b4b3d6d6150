# The forms of the debugger client's dialogs (library WibForms) and their
# tests, which drive the real widgets on the offscreen platform.
list(APPEND WIBFORMS_SOURCES
    forms/WibForms.cpp forms/WibForms.h
    forms/WibForms_Common.cpp forms/WibForms_Common.h
    forms/WibForms_CTextProgressBar.cpp forms/WibForms_CTextProgressBar.h
    forms/WibForms_CTimeCycleForm.cpp forms/WibForms_CTimeCycleForm.h
    forms/WibForms_CWriteForms.cpp forms/WibForms_CWriteForms.h
    forms/WibForms_CResRunningForm.cpp forms/WibForms_CResRunningForm.h
    forms/WibForms_CMirrorForm.cpp forms/WibForms_CMirrorForm.h
    forms/WibForms_CDownloadForm.cpp forms/WibForms_CDownloadForm.h
    forms/WibForms_CDebugOutput.cpp forms/WibForms_CDebugOutput.h
    forms/WibForms_OnlineChange.cpp forms/WibForms_OnlineChange.h
)
list(APPEND WIBFORMS_TEST_SOURCES
    forms/tests/TimeCycleFormTest.cpp
    forms/tests/WriteFormsTest.cpp
    forms/tests/SmallFormsTest.cpp
    forms/tests/DownloadFormTest.cpp
    forms/tests/OnlineChangeFormTest.cpp
    forms/tests/Gen3DownloadFormTest.cpp
    ${PROJECT_SOURCE_DIR}/exchange/tests/Vmo3Target.cpp
)
