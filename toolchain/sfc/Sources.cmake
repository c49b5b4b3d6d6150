# Sources of the build library's sfc/ stage (the SFC compile, the flow-chart
# translation and the chart members) and of its tests.
list(APPEND TOV_SOURCES
    sfc/Gsfc_Chart.cpp
    sfc/Gcst_Rename.cpp
    sfc/Gctr_SfcCompile.cpp
    sfc/Dfc_Messages.cpp
    sfc/Dfc_StWriter.cpp
    sfc/Dfc_SfcWriter.cpp
    sfc/Gsfc_ChartMembers.cpp
)
list(APPEND TOV_TEST_SOURCES
    sfc/tests/SfcChartTest.cpp
    sfc/tests/RenameTest.cpp
    sfc/tests/SfcCompileTest.cpp
    sfc/tests/FcTranslateTest.cpp
    sfc/tests/ChartMembersTest.cpp
)
