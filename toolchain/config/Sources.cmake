# Sources of the build library's config/ stage and of its tests.
list(APPEND TOV_SOURCES
    config/DDM_MemoryModel.cpp
    config/DDC_ConversionFunctions.cpp
    config/DDC_DataFile.cpp
    config/DDC_Hierarchy.cpp
    config/DDC_Messages.cpp
    config/DDC_NetworkCompiler.cpp
    config/DDC_NetworkFiles.cpp
    config/DDC_OemParameter.cpp
    config/DDC_ResourceDefinition.cpp
    config/DDC_ResourceSettings.cpp
    config/Dri_TableItem.cpp
    config/DTF_BuildNewTable.cpp
    config/Dbi_BindingCompiler.cpp
    config/Dbi_BindingFile.cpp
    config/DIO_IoCompiler.cpp
    config/DIO_IoFile.cpp
    config/DIO_IoLoading.cpp
)
list(APPEND TOV_TEST_SOURCES
    config/tests/ConversionFunctionsTest.cpp
    config/tests/IoConfigurationTest.cpp
    config/tests/IoLoadingTest.cpp
    config/tests/MemoryModelTest.cpp
    config/tests/NetworkCompilerTest.cpp
    config/tests/NetworkFilesTest.cpp
    config/tests/OemParameterTest.cpp
    config/tests/ResourceFilesTest.cpp
    config/tests/ResourceSettingsTest.cpp
    config/tests/TableItemTest.cpp
    config/tests/NewTableTest.cpp
    config/tests/BindingTest.cpp
    config/tests/SampleResourceFilesTest.cpp
)
