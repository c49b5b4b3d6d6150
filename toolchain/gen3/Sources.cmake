# Sources of the build library's gen3/ stage (the project that the
# generation-3 make tool reads) and of its tests.
list(APPEND TOV_SOURCES
    gen3/Vmo3GenReport.cpp
    gen3/Vmo3GenFiles.cpp
    gen3/Vmo3GenCPouConv.cpp
    gen3/Vmo3GenCSfcConv.cpp
    gen3/Vmo3GenCConvTables.cpp
    gen3/Vmo3GenCAppliFiles.cpp
    gen3/Vmo3GenCDico.cpp
    gen3/Ruk_VmoIni.cpp
    gen3/Vmo3GenCLibLists.cpp
    gen3/Vmo3GenCAppliCnx.cpp
    gen3/Vmo3GenCProject.cpp
)
list(APPEND TOV_TEST_SOURCES
    gen3/tests/PouConvTest.cpp
    gen3/tests/AppliFilesTest.cpp
    gen3/tests/DicoTest.cpp
    gen3/tests/VmoIniTest.cpp
    gen3/tests/LibListsTest.cpp
    gen3/tests/AppliCnxTest.cpp
    gen3/tests/ProjectTest.cpp
)
