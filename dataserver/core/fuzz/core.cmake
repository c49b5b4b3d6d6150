# Fuzz target of the data server's core decoders (client value texts, the
# driver table of a network configuration), for the clang fuzz build:
#   include(${PROJECT_SOURCE_DIR}/dataserver/core/fuzz/core.cmake)
#   cmake --build out-fuzz --target QipCoreFuzz
#   out-fuzz/bin/QipCoreFuzz -max_total_time=60
set(QIP_CORE_DIR ${PROJECT_SOURCE_DIR}/dataserver/core)
add_executable(QipCoreFuzz
    ${QIP_CORE_DIR}/fuzz/QipCoreFuzz.cpp
    ${QIP_CORE_DIR}/Qip_Trace.cpp
    ${QIP_CORE_DIR}/Qip_ValueFormat.cpp
    ${QIP_CORE_DIR}/Qip_Semaphore.cpp
    ${QIP_CORE_DIR}/QipTgxAccess.cpp
    ${QIP_CORE_DIR}/Qip_DriverTasks.cpp
    # The driver table is read in the byte order its module's header gives.
    ${PROJECT_SOURCE_DIR}/dataserver/server/Qip_ModuleHeader.cpp)
target_include_directories(QipCoreFuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(QipCoreFuzz PRIVATE cxx_std_20)
target_link_libraries(QipCoreFuzz PRIVATE VmoTGX VmoSys platform)
target_compile_options(QipCoreFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(QipCoreFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
