# Sources of the build library's controller/ stage (the build object, its
# worker thread, the shared build state and the exported build functions)
# and of its tests.
list(APPEND TOV_SOURCES
    controller/DMC_MdfConfManage.cpp
    controller/Tov_BindingMessages.cpp
    controller/Tov_BindingTables.cpp
    controller/Tov_Build.cpp
    controller/Tov_BuildBindingVariables.cpp
    controller/Tov_BuildBindings.cpp
    controller/Tov_BuildConfiguration.cpp
    controller/Tov_BuildContext.cpp
    controller/Tov_BuildGlobalVariables.cpp
    controller/Tov_BuildIoDevices.cpp
    controller/Tov_BuildMessages.cpp
    controller/Tov_BuildOptions.cpp
    controller/Tov_BuildPou.cpp
    controller/Tov_BuildPouCompile.cpp
    controller/Tov_BuildPouDriver.cpp
    controller/Tov_BuildPouOrder.cpp
    controller/Tov_BuildProject.cpp
    controller/Tov_BuildSymbols.cpp
    controller/Tov_BuildSystemVariables.cpp
    controller/Tov_BuildVmo3.cpp
    controller/Tov_Control.cpp
    controller/Tov_Exports.cpp
    controller/Tov_SharedState.cpp
    controller/Tov_Vmo3Make.cpp
    controller/Tov_Vmo3Relay.cpp
    controller/Tov_Worker.cpp
    # (last: the unity batches of the files above stay as they are)
    controller/Tov_CheckLines.cpp
)
list(APPEND TOV_TEST_SOURCES
    controller/tests/BindingTablesTest.cpp
    controller/tests/BuildBindingsTest.cpp
    controller/tests/BuildIoDevicesTest.cpp
    controller/tests/BuildMessagesTest.cpp
    controller/tests/BuildPouCompileTest.cpp
    controller/tests/BuildPouTest.cpp
    controller/tests/BuildPouOrderTest.cpp
    controller/tests/BuildRoadTest.cpp
    controller/tests/BuildSymbolsTest.cpp
    controller/tests/BuildWorkerTest.cpp
    controller/tests/ConfigurationStepsTest.cpp
    controller/tests/CrossProcessTest.cpp
    controller/tests/MdfConfTest.cpp
    controller/tests/Tov_BuildContextTest.cpp
    controller/tests/Tov_BuildOptionsTest.cpp
    controller/tests/Tov_BuildProjectTest.cpp
    controller/tests/Vmo3MakeTest.cpp
)

# Network configuration step, producer projects, export after build.
list(APPEND TOV_SOURCES
    controller/Tov_BuildNetwork.cpp
    controller/Tov_ExportAfterBuild.cpp
    controller/Tov_ProducerProjects.cpp
)
list(APPEND TOV_TEST_SOURCES
    controller/tests/NetworkRoadTest.cpp
)

# IEC 61850 device description.
list(APPEND TOV_SOURCES
    controller/Tov_IcdFiles.cpp
    controller/Tov_IcdSymbols.cpp
    controller/Tov_IcdTemplates.cpp
    controller/Tov_IcdWriter.cpp
)
list(APPEND TOV_TEST_SOURCES
    controller/tests/IcdFilesTest.cpp
    controller/tests/IcdWriterTest.cpp
)
