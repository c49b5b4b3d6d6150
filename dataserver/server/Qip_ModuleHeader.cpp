#include "dataserver/server/Qip_ModuleHeader.h"

#include <fstream>

Qip_SModuleHeader RdccHeaderToHost(const uint8_t (&bytes)[64]) {
    Qip_SModuleHeader header;
    uint32_t format = 0;
    for (int i = 0; i < 4; ++i) format |= uint32_t{bytes[16 + i]} << (8 * i);
    header.converted = format >= 0x10000;
    for (int k = 0; k < 12; ++k) {
        const uint8_t* v = bytes + 16 + 4 * k;
        header.values[k] = header.converted ? (uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 | uint32_t{v[2]} << 8 | v[3])
                                            : (uint32_t{v[3]} << 24 | uint32_t{v[2]} << 16 | uint32_t{v[1]} << 8 | v[0]);
    }
    return header;
}

bool Qip_ReadModuleHeader(const std::string& path, Qip_SModuleHeader& header) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[64];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    header = RdccHeaderToHost(bytes);
    return true;
}
