# The emulated named pipes and the pipe protocol (library QipPipe).
list(APPEND QIP_PIPE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Qip_NamedObjects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Qip_NamedPipeEmul.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Qip_PipeProtocol.cpp)
list(APPEND QIP_PIPE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/Qip_NamedPipeEmulTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Qip_PipeProtocolTest.cpp)
# The benchmark of a small message's round trip (a target of its own).
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/bench ${CMAKE_CURRENT_BINARY_DIR}/pipe-bench EXCLUDE_FROM_ALL)
