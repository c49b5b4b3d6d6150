#pragma once
// The header of a downloadable module as the data server reads it: a
// 16-byte target name, then twelve 32-bit values, written most significant
// byte first by the build (a header whose table format reads as 0x10000 or
// more least significant byte first is in that order) or least significant
// first by older targets' tools.
#include <cstdint>
#include <string>
#include <vector>

struct Qip_SModuleHeader {
    uint32_t values[12] = {};
    bool converted = false;  // the module is most significant byte first
    uint32_t TableFormat() const { return values[0]; }
    uint32_t ModuleId() const { return values[3]; }
    uint32_t DataSize() const { return values[5]; }
    uint32_t TotalSize() const { return values[4]; }
    uint32_t NameOffset() const { return values[6]; }
    uint32_t ModuleNameOffset() const { return values[7]; }
    uint32_t DataOffset() const { return values[8]; }
};

// What a module's header says of the module's bytes.
enum class Qip_EModuleFault {
    None,
    Short,    // the bytes end before the module its header describes
    Damaged,  // the header's sizes, offsets or names do not describe a module
};

// The header's values in host order.
Qip_SModuleHeader RdccHeaderToHost(const uint8_t (&bytes)[64]);
// Checks the header of the whole module `bytes` before any of its data is
// taken: the name behind the fixed fields, the module name behind it and
// the data block behind that, the data block ending where the module and
// its file end, the name `name` (case aside) and the module name
// `moduleName`. The data block's check sum is the caller's.
Qip_EModuleFault Qip_CheckModuleHeader(const std::vector<uint8_t>& bytes, const std::string& name,
                                       const std::string& moduleName, Qip_SModuleHeader& header);
// The header of the module file at `path`; false when the file cannot be
// opened or is shorter than a header.
bool Qip_ReadModuleHeader(const std::string& path, Qip_SModuleHeader& header);
