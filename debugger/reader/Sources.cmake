# The variable reader that editors watch values through, and its plain entry
# points for programs without the class interface.
list(APPEND WIB_SOURCES
    reader/Wib_CReadVar.cpp
    reader/Wib_ReadVarEntries.cpp
    reader/Wib_DeclaredNames.cpp
)
list(APPEND WIB_TEST_SOURCES
    reader/tests/ReadVarFormatTest.cpp
    reader/tests/ReadVarTraceTest.cpp
    reader/tests/ReadVarRoadTest.cpp
    reader/tests/ReadVarEntriesTest.cpp
    reader/tests/DeclaredNamesTest.cpp
    reader/tests/WriteVarValueRoadTest.cpp
)
