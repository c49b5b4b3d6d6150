# The build, download and chained commands of the architecture document and
# the worker threads that chain build, download and debugging.
list(APPEND ZAM_SOURCES
    buildcmds/Zam_AppBuild.cpp
    buildcmds/Zam_BuildChain.cpp buildcmds/Zam_BuildChain.h
    buildcmds/Zam_BuildCommands.h
    buildcmds/Zam_BuildNeighbours.cpp buildcmds/Zam_BuildNeighbours.h
    buildcmds/Zam_CBuildObserver.cpp buildcmds/Zam_CBuildObserver.h
    buildcmds/Zam_DocBuild.cpp
)
list(APPEND ZAM_TEST_SOURCES
    buildcmds/tests/BuildChainTest.cpp
    buildcmds/tests/BuildCommandsTest.cpp buildcmds/tests/BuildTestSupport.h
    buildcmds/tests/BuildSimulateRoadTest.cpp
    buildcmds/tests/EditorDebugRoadTest.cpp
    buildcmds/tests/IOWiringBuildRoadTest.cpp
    buildcmds/tests/TargetDownloadRoadTest.cpp
    buildcmds/tests/TargetOnlineChangeRoadTest.cpp
    buildcmds/tests/TargetUnreachableRoadTest.cpp
)
# The hooks module the build tests have the user hooks library load.
if(VELMORA_TESTS)
    add_library(ZamBuildHooks SHARED ${CMAKE_CURRENT_SOURCE_DIR}/buildcmds/tests/hooks/BuildHooks.cpp)
    target_link_libraries(ZamBuildHooks PRIVATE vok_api)
    set_target_properties(ZamBuildHooks PROPERTIES CXX_VISIBILITY_PRESET hidden)
    cmake_language(DEFER CALL add_dependencies Zam_tests ZamBuildHooks)
endif()
