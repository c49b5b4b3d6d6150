# The whole road on the installation's sample project: built by the build
# library, downloaded by the debugger's download dialog to the simulator
# target through the data server program, then debugged and watched.
list(APPEND WIB_TEST_SOURCES
    road/tests/SampleRoadTest.cpp
    road/tests/SampleDownloadRoadTest.cpp
)
