# Sources of the build library's config/ stage and of its tests.
list(APPEND TOV_SOURCES
    config/DDM_MemoryModel.cpp
    config/Dri_TableItem.cpp
    config/DTF_BuildNewTable.cpp
    config/Dbi_BindingCompiler.cpp
    config/Dbi_BindingFile.cpp
)
list(APPEND TOV_TEST_SOURCES
    config/tests/MemoryModelTest.cpp
    config/tests/TableItemTest.cpp
    config/tests/NewTableTest.cpp
    config/tests/BindingTest.cpp
)
