#pragma once
// The files of a resource the build wrote, as a download reads them: a
// file's bytes, and the POU modules in download order.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "simulator/image/Sim_Module.h"

namespace sim_files {

inline std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The POU module files of a resource in download order: the download
// order module's table (a count, the offset of the entries, then per
// file the offset of its name and its order number), in the module's
// byte order. Its entries name the POU modules (a POU name, or already
// the file name).
inline std::vector<std::string> DownloadOrder(const std::string& folder,
                                              const std::string& resource) {
    std::vector<std::string> files;
    const std::vector<char> read = ReadAll(folder + "/" + resource + "_DwlOrder.xws");
    const std::vector<uint8_t> order(read.begin(), read.end());
    Sim_CModuleHeader header;
    if (Sim_DecodeModuleHeader(order.data(), order.size(), header) != Sim_EImageStatus::Ok)
        return files;
    const size_t size = header.sizeWithoutHeader;
    const uint8_t* table = order.data() + header.dataOffset;
    if (size < 4 || header.dataOffset + size > order.size()) return files;
    auto u16 = [&](size_t at) {
        return static_cast<uint16_t>(Sim_LoadValue(table + at, 2, header.byteOrder));
    };
    const uint16_t count = u16(0), entries = u16(2);
    for (uint16_t i = 0; i < count && entries + 4u * i + 2 <= size; ++i) {
        const uint16_t name = u16(entries + 4u * i);
        if (name >= size) break;
        const char* text = reinterpret_cast<const char*>(table + name);
        const std::string pou(text, strnlen(text, size - name));
        files.push_back(pou.find("_Pou_") != std::string::npos ? pou
                                                               : resource + "_Pou_" + pou + ".xws");
    }
    return files;
}

}  // namespace sim_files
