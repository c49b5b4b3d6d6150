# Sources of the exchange layer and of its tests. Each group keeps its own block.

# Context, driver registry, connections and notifications.
list(APPEND VMOTGX_SOURCES
    Tgx_Context.cpp
    Tgx_Connect.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/TgxTestDriver.cpp
    tests/TgxContextTest.cpp
    tests/TgxConnectTest.cpp
)

# Symbol tables.
list(APPEND VMOTGX_SOURCES
    Dsym_Areas.cpp
    Dsym_Init.cpp
    Dsym_Loader.cpp
    Dsym_Path.cpp
    Dsym_Search.cpp
    Tgx_Sym.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/DsymTableTest.cpp
    tests/DsymSharedTest.cpp
    tests/TgxSymTest.cpp
)
# The fuzz targets of the symbols-file loader and of the reply decoders: a
# clang build of its own.
option(VELMORA_FUZZ_SYMBOLS "Build the libFuzzer targets of the exchange layer (clang)" OFF)
if(VELMORA_FUZZ_SYMBOLS)
    add_subdirectory(fuzz)
endif()

# Local message-queue driver.
list(APPEND VMOTGX_SOURCES
    Tgx_Hsd.cpp
    Tgx_HsdVars.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/TgxHsdTarget.cpp
    tests/TgxHsdTest.cpp
)

# Exchange requests and their replies.
list(APPEND VMOTGX_SOURCES
    Tgx_ReqWire.cpp
    Tgx_ReqReply.cpp
    Tgx_ReqControl.cpp
    Tgx_ReqDebug.cpp
    Tgx_ReqInfo.cpp
    Tgx_ReqVar.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/TgxReqTest.cpp
    tests/TgxReqReplyTest.cpp
    tests/TgxReqVarTest.cpp
)

# TCP/IP and serial drivers.
list(APPEND VMOTGX_SOURCES
    Tgx_EtcpLink.cpp
    Tgx_EtcpEntries.cpp
    Tgx_Etcp.cpp
    Tgx_Rsi.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/TgxEtcpTest.cpp
    tests/TgxRsiTest.cpp
)
# The tests run our stand-in of the communication server.
list(APPEND VMOTGX_TEST_LIBS Vcom)

# Generation-3 drivers and their media.
list(APPEND VMOTGX_SOURCES
    Vmo3_Media.cpp
    Vmo3_SerialSpeed.cpp
    Vmo3_Driver.cpp
)
list(APPEND VMOTGX_TEST_SOURCES
    tests/Vmo3Target.cpp
    tests/Vmo3MediaTest.cpp
    tests/Vmo3DriverTest.cpp
)
