#pragma once
// The header of a downloadable module as the data server reads it: a
// 16-byte target name, then twelve 32-bit values, written most significant
// byte first by the build (a header whose table format reads as 0x10000 or
// more least significant byte first is in that order) or least significant
// first by older targets' tools.
#include <cstdint>
#include <string>

struct Qip_SModuleHeader {
    uint32_t values[12] = {};
    bool converted = false;  // the module is most significant byte first
    uint32_t TableFormat() const { return values[0]; }
    uint32_t ModuleId() const { return values[3]; }
    uint32_t DataSize() const { return values[5]; }
    uint32_t DataOffset() const { return values[8]; }
};

// The header's values in host order.
Qip_SModuleHeader RdccHeaderToHost(const uint8_t (&bytes)[64]);
// The header of the module file at `path`; false when the file cannot be
// opened or is shorter than a header.
bool Qip_ReadModuleHeader(const std::string& path, Qip_SModuleHeader& header);
