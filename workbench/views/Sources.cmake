# The architecture document and its template.
list(APPEND ZAM_SOURCES
    views/Zam_CDocArchitecture.cpp views/Zam_CDocArchitecture.h
    views/Zam_CMultiDocTemplate.cpp views/Zam_CMultiDocTemplate.h
    views/Zam_CDlgName.cpp views/Zam_CDlgName.h
    views/Zam_CDlgDescriptor.cpp views/Zam_CDlgDescriptor.h
    views/Zam_CDlgSaveProjectAs.cpp views/Zam_CDlgSaveProjectAs.h
    views/Zam_CProperties.cpp views/Zam_CProperties.h
    views/Zam_DocCommands.cpp
    views/Zam_DocEdit.cpp
    views/Zam_DocExchange.cpp
    views/Zam_DocProperties.cpp
    views/Zam_DocSave.cpp
    views/Zam_DocSelection.cpp
    views/Zam_DocText.h
    views/Zam_DocUndo.cpp
    views/Zam_DocVariableExchange.cpp
    views/Zam_DocVersionControl.cpp
)
list(APPEND ZAM_TEST_SOURCES
    tests/DocArchitectureTest.cpp
    views/tests/DocAppCommandsTest.cpp
    views/tests/DocCommandsTest.cpp views/tests/DocTestSupport.h
    views/tests/ExchangeCommandsTest.cpp views/tests/SampleDocument.h
    views/tests/VariableExchangeTest.cpp
    views/tests/VersionControlCommandsTest.cpp
)
# The hooks module the version-control tests have the user hooks library load.
if(VELMORA_TESTS)
    add_library(ZamVersionHooks SHARED ${CMAKE_CURRENT_SOURCE_DIR}/views/tests/hooks/VersionHooks.cpp)
    set_target_properties(ZamVersionHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Zam_tests ZamVersionHooks)
endif()
# The exchange tests read the import wizard's argument text back.
list(APPEND ZAM_TEST_LIBS kwup_core SQLite::SQLite3)
