# Fuzz target of the resource image reader: a configuration module, a load
# file of POU modules and an on-line modification module, decoded from the
# same bytes (seeds in seeds/SimImageFuzz):
#   cmake --build out-fuzz --target SimImageFuzz
#   out-fuzz/bin/SimImageFuzz -max_total_time=60 <corpus folder> simulator/fuzz/seeds/SimImageFuzz
set(SIM_IMAGE_DIR ${PROJECT_SOURCE_DIR}/simulator/image)
add_executable(SimImageFuzz
    SimImageFuzz.cpp
    ${SIM_IMAGE_DIR}/Sim_ImageBytes.cpp
    ${SIM_IMAGE_DIR}/Sim_Module.cpp
    ${SIM_IMAGE_DIR}/Sim_InitValues.cpp
    ${SIM_IMAGE_DIR}/Sim_Image.cpp
    ${SIM_IMAGE_DIR}/Sim_IoTables.cpp
    ${SIM_IMAGE_DIR}/Sim_Download.cpp
    ${SIM_IMAGE_DIR}/Sim_OnlineChange.cpp)
target_include_directories(SimImageFuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(SimImageFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(SimImageFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
