// Feeds arbitrary bytes to the image reader: as a configuration module
// (and, when it decodes, its memory with the initial values), as a load
// file of POU modules, as an on-line modification module, and as a
// download of a configuration module in two packets. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/image/Sim_Download.h"
#include "simulator/image/Sim_OnlineChange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);

    Sim_CResourceImage image;
    if (Sim_DecodeConfiguration(bytes, image) == Sim_EImageStatus::Ok &&
        Sim_CompleteImage(image) == Sim_EImageStatus::Ok) {
        const std::vector<uint8_t> memory = image.InitialMemory();
        if (memory.size() != image.DataSize()) __builtin_trap();
    }

    std::vector<std::vector<uint8_t>> modules;
    if (Sim_SplitModules(bytes, modules) == Sim_EImageStatus::Ok)
        for (const auto& module : modules) Sim_AddPouModule(module, image);

    Sim_CUpdateModule update;
    for (size_t width : {size_t{2}, size_t{4}}) {
        Sim_CModuleFormat format;
        format.addressBytes = width;
        Sim_DecodeUpdateModule(bytes, format, update);
    }

    Sim_CDownload download;
    if (download.Prepare(static_cast<uint32_t>(size)) == Sim_EImageStatus::Ok) {
        const size_t half = size / 2;
        download.ConfigurationPacket(0, data, half);
        download.ConfigurationPacket(static_cast<uint32_t>(half), data + half, size - half);
        if (download.PouAlloc() == Sim_EImageStatus::Ok) {
            std::unique_ptr<Sim_CResourceImage> linked;
            download.Link(linked);
        }
    }
    return 0;
}
