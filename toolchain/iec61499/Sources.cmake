# Sources of the build library's iec61499/ stage (IEC 61499 networks turned
# into FBD programs by resource) and of its tests.
list(APPEND TOV_SOURCES
    iec61499/DST_Error.cpp
    iec61499/DST_Resource.cpp
    iec61499/DST_Program.cpp
    iec61499/DST_Checks.cpp
    iec61499/DST_Links.cpp
    iec61499/DST_NetworkReader.cpp
    iec61499/DST_Diagram.cpp
    iec61499/DST_Project.cpp
    iec61499/DST_Database.cpp
    iec61499/DST_DatabasePass.cpp
)
list(APPEND TOV_TEST_SOURCES
    iec61499/tests/DST_ErrorTest.cpp
    iec61499/tests/DST_ResourceTest.cpp
    iec61499/tests/DST_ChecksTest.cpp
    iec61499/tests/DST_LinksTest.cpp
    iec61499/tests/DST_DiagramTest.cpp
    iec61499/tests/DST_ProjectTest.cpp
    iec61499/tests/DST_DatabaseTest.cpp
    iec61499/tests/DST_StepTest.cpp
)
