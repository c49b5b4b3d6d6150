# Sources of the build library's dbinterface/ stage (the compiler database
# interface) and of its tests.
list(APPEND TOV_SOURCES
    dbinterface/DDI_CorresRef.cpp
    dbinterface/DDI_DbInterface.cpp
    dbinterface/DDI_Messages.cpp
    dbinterface/DDI_Lookups.cpp
    dbinterface/DDI_TypeMaps.cpp
    dbinterface/DDI_PouList.cpp
    dbinterface/DDI_CompileRequest.cpp
    dbinterface/DDI_TypeTable.cpp
    dbinterface/DDI_Blocks.cpp
    dbinterface/DDI_FunctionBlocks.cpp
    dbinterface/DDI_Variables.cpp
    dbinterface/DDI_DefinedWords.cpp
    dbinterface/DDI_Writes.cpp
    dbinterface/DDI_Exchanges.cpp
    dbinterface/DDI_Descriptors.cpp
    dbinterface/DDI_Members.cpp
)
list(APPEND TOV_TEST_SOURCES
    dbinterface/tests/DDI_MessagesTest.cpp
    dbinterface/tests/DDI_OpenProjectTest.cpp
    dbinterface/tests/DDI_PouListTest.cpp
    dbinterface/tests/DDI_ReadStepsTest.cpp
    dbinterface/tests/DDI_CompileRequestTest.cpp
    dbinterface/tests/DDI_TypeTableTest.cpp
    dbinterface/tests/DDI_SymbolTablesTest.cpp
    dbinterface/tests/DDI_DefinedWordsTest.cpp
    dbinterface/tests/DDI_WritesTest.cpp
    dbinterface/tests/DDI_ExchangesTest.cpp
    dbinterface/tests/DDI_DescriptorsTest.cpp
    dbinterface/tests/DDI_MembersTest.cpp
    dbinterface/tests/DDI_RowsTest.cpp
)
