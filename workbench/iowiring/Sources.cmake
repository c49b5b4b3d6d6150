# The I/O wiring window of a resource (the Hux library's frame) as the
# workbench's document template 4512.
list(APPEND ZAM_SOURCES
    iowiring/Zam_IOWiring.cpp iowiring/Zam_IOWiring.h
)
list(APPEND ZAM_TEST_SOURCES
    iowiring/tests/IOWiringCommandTest.cpp
)
