# The exported plain functions on resource entries and resource folders, the
# based-literal conversions, the variable record of the reader, the cycle-time
# value and the text progress bar.
list(APPEND WIB_SOURCES
    plain/Wib_PlainFunctions.cpp
    plain/Wib_ResourceFiles.cpp
    plain/CConversion.cpp
    plain/Wib_CycleTime.cpp
    plain/Wib_CTextProgressCtrl.cpp
)
list(APPEND WIB_TEST_SOURCES
    plain/tests/PlainFunctionsTest.cpp
    plain/tests/ResourceFilesTest.cpp
    plain/tests/ConversionTest.cpp
    plain/tests/DataVarTest.cpp
    plain/tests/CycleTimeTest.cpp
    plain/tests/TextProgressCtrlTest.cpp
)
