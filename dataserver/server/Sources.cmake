# Sources of the data server's own part (start-up, pipe servers, caches,
# resource control, downloads) and of its tests; the program's main in
# QIP_MAIN_SOURCES.
list(APPEND QIP_SOURCES
    server/Qip_Startup.cpp
    server/Qip_NetworkConfig.cpp
    server/Qip_DownloadOptions.cpp
    server/Qip_CacheSymbols.cpp
    server/Qip_Replies.cpp
    server/Qip_ResCache.cpp
    server/Qip_ResCacheNotif.cpp
    server/Qip_ResCacheRefresh.cpp
    server/Qip_ResCacheVars.cpp
    server/Qip_ResCacheSurvey.cpp
    server/Qip_ResCtrl.cpp
    server/Qip_Download.cpp
    server/Qip_Download3.cpp
    server/Qip_OnlineChange.cpp
    server/Qip_ModuleHeader.cpp
    server/Qip_CmgAccess.cpp
)
list(APPEND QIP_TEST_SOURCES
    server/tests/QipStartupTest.cpp
    server/tests/QipNetworkConfigTest.cpp
    server/tests/QipDownloadOptionsTest.cpp
    server/tests/QipCacheSymbolsTest.cpp
    server/tests/QipRepliesTest.cpp
    server/tests/QipResCacheRoadTest.cpp
    server/tests/QipResCtrlRoadTest.cpp
    server/tests/QipDownloadRoadTest.cpp
    server/tests/QipDownloadListTest.cpp
    server/tests/QipDownload3Test.cpp
    server/tests/QipSurveyTest.cpp
    server/tests/QipGeneration3VariableTest.cpp
    ${PROJECT_SOURCE_DIR}/exchange/tests/Vmo3Target.cpp
    server/tests/QipVariableRoadTest.cpp
    server/tests/QipRefreshSettingsTest.cpp
    server/tests/QipCmgRoadTest.cpp
    server/tests/QipOnlineChangeRoadTest.cpp
)
list(APPEND QIP_TEST_LIBS Tov ruk_server_testing VmoSim Vcom)
list(APPEND QIP_SOURCES
    server/Qip_EventServer.cpp
)
list(APPEND QIP_SOURCES
    server/Qip_Dispatcher.cpp
    server/Qip_DispatchVars.cpp
    server/Qip_DispatchResCtrl.cpp
    server/Qip_DispatchCmg.cpp
    server/Qip_DispatchDownload.cpp
)
list(APPEND QIP_SOURCES
    server/Qip_Server.cpp
)
list(APPEND QIP_MAIN_SOURCES server/Qip_Main.cpp)
list(APPEND QIP_TEST_SOURCES server/tests/QipServerTest.cpp server/tests/QipServerVariableTest.cpp
     server/tests/QipServerGeneration3Test.cpp)
# The server's tests start the built program: build it with them.
function(qip_tests_start_the_server)
    if(TARGET Qip_tests AND TARGET Qip_srv)
        add_dependencies(Qip_tests Qip_srv)
    endif()
endfunction()
cmake_language(DEFER CALL qip_tests_start_the_server)
list(APPEND QIP_TEST_SOURCES server/tests/QipEventServerTest.cpp)
# The benchmark of the program between clients and a simulated resource (a
# target of its own).
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/bench ${CMAKE_CURRENT_BINARY_DIR}/server-bench EXCLUDE_FROM_ALL)
