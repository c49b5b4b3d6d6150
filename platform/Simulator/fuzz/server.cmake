# Fuzz target of the request decoder: requests of the exchange protocol and
# the read and write messages of the local queues, answered by a kernel that
# gives full outputs (same build as the other simulator targets):
#   cmake --build out-fuzz --target SimRequestFuzz
#   out-fuzz/bin/SimRequestFuzz -max_total_time=60
add_executable(SimRequestFuzz
    SimRequestFuzz.cpp
    ../server/Sim_Kernel.cpp
    ../server/Sim_Request.cpp)
target_include_directories(SimRequestFuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(SimRequestFuzz PRIVATE VmoSys)
target_compile_options(SimRequestFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(SimRequestFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
