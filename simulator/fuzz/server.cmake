# Fuzz targets of the simulator's server part, answered by a kernel that
# gives full outputs (same build as the other simulator targets):
#   cmake --build out-fuzz --target SimRequestFuzz
#   out-fuzz/bin/SimRequestFuzz -max_total_time=60
function(sim_server_fuzz name)
    add_executable(${name} ${name}.cpp ../server/Sim_Kernel.cpp ../server/Sim_Request.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE VmoSys)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# The request decoder: requests of the exchange protocol and the read and
# write messages of the local queues.
sim_server_fuzz(SimRequestFuzz)
# The TCP/IP frame decoder: a stream of frames on one connection.
sim_server_fuzz(SimEtcpFrameFuzz ../server/Sim_EtcpFrame.cpp)
