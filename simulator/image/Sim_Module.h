#pragma once
// A downloadable module as the build writes it: the module header
// "__RDCC_MODULE_ID" (target name, twelve 32-bit values, resource name and
// module name, padded), then the module's data block of tables.
//
// The reader takes the memory model the build uses for byte-unit targets:
// one-byte characters, 16-bit INT, 32-bit DINT, one byte per memory unit.
// The byte order is decided from the header: the offset of the name, which
// always follows the 16-character target name and the twelve values (64),
// reads as 64 in exactly one of the two orders.
#include "simulator/image/Sim_ImageBytes.h"

#include <string>
#include <vector>

// Module kinds, by the name the header carries.
enum : int32_t {
    SIM_MODULE_UNKNOWN = 0,
    SIM_MODULE_CONFIGURATION = 1,  // "RESCONF_MODULE"
    SIM_MODULE_RUV = 2,
    SIM_MODULE_SYMBOLS = 3,
    SIM_MODULE_POU = 4,  // "POU_" + POU name
    SIM_MODULE_UDAT = 5,
    SIM_MODULE_PROJECT_NETWORK = 6,
    SIM_MODULE_CONFIGURATION_NETWORK = 7,
    SIM_MODULE_CONSTANTS = 8,
    SIM_MODULE_UPDATE = 9,  // "MDFUPD_MODULE", on-line modification
    SIM_MODULE_DOWNLOAD_ORDER = 10,
};

// Bytes of the header ahead of the resource name.
inline constexpr size_t SIM_HEADER_FIXED = 64;

struct Sim_CModuleHeader {
    std::string targetName;
    uint32_t formatVersion = 0;
    uint32_t resourceCheckSum = 0;
    uint32_t moduleCheckSum = 0;
    uint32_t moduleId = 0;  // the POU number of a POU module
    uint32_t totalSize = 0;
    uint32_t sizeWithoutHeader = 0;
    uint32_t nameOffset = 0;
    uint32_t moduleNameOffset = 0;
    uint32_t dataOffset = 0;  // the header's size
    uint32_t generationDate = 0;
    uint32_t compilationVersion = 0;
    uint32_t userModuleVersion = 0;
    std::string name;        // the resource's (or project's) name
    std::string moduleName;  // "RESCONF_MODULE", "POU_MAIN", ...
    int32_t kind = SIM_MODULE_UNKNOWN;
    Sim_EByteOrder byteOrder = Sim_EByteOrder::HighFirst;

    // The POU name of a POU module (its module name less "POU_").
    std::string PouName() const;
};

// Decodes the header at the start of `size` bytes and checks that the
// module it announces lies within them: Truncated when the bytes end before
// the header or before the announced total size, BadHeader when its sizes
// and offsets do not hold together.
Sim_EImageStatus Sim_DecodeModuleHeader(const uint8_t* data, size_t size, Sim_CModuleHeader& header);

// A whole module: its header decoded and its data block's check sum
// verified (BadCheckSum); `size` may run past the module (the next ones of a
// load file follow).
Sim_EImageStatus Sim_CheckModule(const uint8_t* data, size_t size, Sim_CModuleHeader& header);

// Cuts concatenated modules (a POU load file) into one byte block each,
// every one checked as Sim_CheckModule does.
Sim_EImageStatus Sim_SplitModules(const std::vector<uint8_t>& bytes,
                                  std::vector<std::vector<uint8_t>>& modules);

// The module kind of a module name (SIM_MODULE_UNKNOWN for none).
int32_t Sim_ModuleKindOf(const std::string& moduleName);
