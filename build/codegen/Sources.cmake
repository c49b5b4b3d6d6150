# Sources of the build library's codegen/ stage and of its tests.
list(APPEND TOV_SOURCES
    codegen/Gcob_CiReader.cpp
    codegen/Gcob_Messages.cpp
    codegen/Gcob_TicTable.cpp
    codegen/Gcob_CiClass.cpp
    codegen/Dcp_SfcObject.cpp
    codegen/Gcob_ObjectGen.cpp
    codegen/Gcob_LabelCheck.cpp
    codegen/Gcob_TicGen.cpp
    codegen/Gpc_SfcFbGen.cpp
    codegen/Gpc_StepPointGen.cpp
    codegen/Gcob_Listing.cpp
    codegen/Gcob_ListFile.cpp
    codegen/Gpc_ListFile.cpp
    codegen/Scc_CObjectGen.cpp
    codegen/Scc_PouWriter.cpp
    codegen/Gcsc_SourceFile.cpp
)
list(APPEND TOV_TEST_SOURCES
    codegen/tests/TicTableTest.cpp
    codegen/tests/CiTranslateTest.cpp
    codegen/tests/SfcObjectTest.cpp
    codegen/tests/CodegenMessageTest.cpp
    codegen/tests/ObjectFileTest.cpp
    codegen/tests/TicGenTest.cpp
    codegen/tests/LabelCheckTest.cpp
    codegen/tests/SfcFbGenTest.cpp
    codegen/tests/StepPointTest.cpp
    codegen/tests/CodeListingTest.cpp
    codegen/tests/ObjectListingTest.cpp
    codegen/tests/SccObjectTest.cpp
    codegen/tests/SccPouWriterTest.cpp
    codegen/tests/SccSourceFileTest.cpp
)
