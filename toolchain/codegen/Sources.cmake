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
    codegen/Gcsc_Scc.cpp
    codegen/Gcsc_SccNames.cpp
    codegen/Gcsc_SccStatements.cpp
    codegen/Gcsc_SccCalls.cpp
    codegen/Gcsc_AccessPath.cpp
    codegen/Gcsc_SccSfc.cpp
    codegen/Gcsc_Sfc.cpp
    codegen/Scc_SourceGenerator.cpp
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
    codegen/tests/SccGeneratorTest.cpp
    codegen/tests/SccNamesTest.cpp
    codegen/tests/SccExpressionTest.cpp
    codegen/tests/SccCompileTest.cpp
    codegen/tests/SccAccessPathTest.cpp
    codegen/tests/SccSfcTest.cpp
)

# Structured-C code generation: further sources.
list(APPEND TOV_SOURCES
)
list(APPEND TOV_TEST_SOURCES
    codegen/tests/SccSamplePouTest.cpp
)
