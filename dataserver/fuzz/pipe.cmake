# Fuzz target of the pipe protocol's decoders of what a peer sends: the
# requests that reach the server and the events that reach the client:
#   cmake --build out-fuzz --target QipPipeFuzz
#   out-fuzz/bin/QipPipeFuzz -max_total_time=60
set(QIP_PIPE_DIR ${PROJECT_SOURCE_DIR}/dataserver/pipe)
add_executable(QipPipeFuzz
    QipPipeFuzz.cpp
    ${QIP_PIPE_DIR}/Qip_NamedObjects.cpp
    ${QIP_PIPE_DIR}/Qip_NamedPipeEmul.cpp
    ${QIP_PIPE_DIR}/Qip_PipeProtocol.cpp
    ${PROJECT_SOURCE_DIR}/platform/folders/SharedObjects.cpp
    ${PROJECT_SOURCE_DIR}/platform/folders/RuntimeFolder.cpp)
target_include_directories(QipPipeFuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(QipPipeFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(QipPipeFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
