# Sources of the build library's codegen/ stage and of its tests.
list(APPEND TOV_SOURCES
    codegen/Gcob_CiReader.cpp
    codegen/Gcob_TicTable.cpp
    codegen/Gcob_CiClass.cpp
)
list(APPEND TOV_TEST_SOURCES
    codegen/tests/TicTableTest.cpp
)
