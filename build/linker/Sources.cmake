# Sources of the build library's linker/ stage and of its tests.
list(APPEND TOV_SOURCES
    linker/Dri_Crwof.cpp
    linker/Dri_ObjectFile.cpp
    linker/Dri_TicCodeTable.cpp
    linker/Dlk_FreeSpace.cpp
    linker/Dlk_Messages.cpp
    linker/Dlk_MemoryOffsets.cpp
    linker/Dlk_Records.cpp
    linker/Dlk_Numbering.cpp
    linker/Dlk_MemoryLayout.cpp
    linker/Dlk_MapFile.cpp
    linker/Dlk_LinkReport.cpp
    linker/Dlk_ManageVar.cpp
    linker/Dlk_OnlineChange.cpp
    linker/Drb_DownloadInfo.cpp
    linker/Dlk_OnlineChecks.cpp
    linker/Dlk_IoConfiguration.cpp
    linker/Dxi_Header.cpp
)
list(APPEND TOV_TEST_SOURCES
    linker/tests/RecordFileTest.cpp
    linker/tests/ObjectFileTest.cpp
    linker/tests/TicCodeTableTest.cpp
    linker/tests/FreeSpaceTest.cpp
    linker/tests/MemoryOffsetsTest.cpp
    linker/tests/NumberingTest.cpp
    linker/tests/MemoryLayoutTest.cpp
    linker/tests/MapFileTest.cpp
    linker/tests/LinkReportTest.cpp
    linker/tests/ManageVarTest.cpp
    linker/tests/OnlineChangeTest.cpp
    linker/tests/DownloadInfoTest.cpp
    linker/tests/OnlineChecksTest.cpp
    linker/tests/IoConfigurationTest.cpp
    linker/tests/HeaderIdentityTest.cpp
)
