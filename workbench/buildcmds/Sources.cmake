# The build, download and chained commands of the architecture document and
# the worker threads that chain build, download and debugging.
list(APPEND ZAM_SOURCES
    buildcmds/Zam_BuildChain.cpp buildcmds/Zam_BuildChain.h
)
list(APPEND ZAM_TEST_SOURCES
    buildcmds/tests/BuildChainTest.cpp
)
