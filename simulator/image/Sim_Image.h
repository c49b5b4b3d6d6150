#pragma once
// The decoded image of one resource: its configuration module's tables,
// its POU code modules (kept whole, by POU number; the interpreter decodes
// their own tables) and the layout of the resource's memory.
//
// Takes: a configuration module and POU modules as the build writes them
// (load files, download packets or on-line change deltas deliver them).
// Leaves: a value object the kernel keeps per resource; every table is
// length-checked while it is decoded, a malformed module is a status.
//
// Memory: the resource's variables live in one byte array that the kernel
// and the interpreter share. A variable address (VA) maps to an offset in
// it (`Sim_CResourceImage::VaToOffset`); values are stored in the image's
// byte order, the target's own as the modules carry it (decided once from
// the configuration module's header: `format.byteOrder`). The build's
// simulator target is byte-swapped (its target row keeps the default byte
// order 1), so its memory holds values most significant byte first; read
// and write it with Sim_LoadValue / Sim_StoreValue and `format.byteOrder`.
#include "simulator/image/Sim_InitValues.h"
#include "simulator/image/Sim_IoTables.h"
#include "simulator/image/Sim_Module.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// What the modules of one image share: the byte order and the width of a
// variable address (16-bit or 32-bit addressing).
struct Sim_CModuleFormat {
    Sim_EByteOrder byteOrder = Sim_EByteOrder::HighFirst;
    size_t addressBytes = 4;
};

// "__RES_BLKS_ALLOC": memory to allocate.
struct Sim_CResBlocks {
    uint32_t pouCount = 0;
    std::vector<uint32_t> pouSizes;  // POU module sizes, in the POU list's order
    std::vector<uint32_t> dataBlockSizes;
};

// "__DEFRES": the resource's settings.
struct Sim_CResourceSettings {
    uint16_t errorChecking = 0;
    uint16_t startMode = 0;    // 1 cycle to cycle, 0 real time
    uint16_t cycleTiming = 0;  // the cycle time in ms when the cycle is triggered, else 0
    uint16_t sfcGainFactor = 0;
    uint16_t sfcOffsetFactor = 0;
    uint16_t extendedOemOffset = 0;
    uint32_t onLineMemory = 0;  // memory for on-line modification
    std::vector<uint8_t> oemParameters;  // the OEM parameter bytes, undecoded
};

// "__DEFVAR": the variable area.
struct Sim_CVariableArea {
    uint32_t firstVa = 0;
    uint32_t lastVaLimit = 0;
    uint32_t stepsVa = 0;
    uint32_t transitionsVa = 0;
    uint32_t steps = 0;
    uint32_t transitions = 0;
    uint32_t callStackDepth = 0;
    uint32_t pouStatusVa = 0;
    uint32_t steppingInfoVa = 0;  // "__STEPPINGINFO"
    uint32_t pouStatusSize = 0;
    uint32_t steppingInfoSize = 0;
};

// "__DEFUSF": the standard functions by number and the user functions.
struct Sim_CFunctionTable {
    std::vector<uint16_t> standard;
    struct User {
        uint16_t number = 0;  // 0: no function under this user number
        std::string name;
    };
    std::vector<User> user;  // user numbers 1 to the highest
};

// "__DEFFBL": a function block class and its instances' addresses.
struct Sim_CBlockClass {
    uint16_t number = 0;
    uint16_t instanceCount = 0;
    std::vector<uint32_t> instances;  // listed only when the class asks for it
    std::string name;                 // user classes
    uint16_t dynamicEvolutionFactor = 0;  // SFC classes
    bool isEcc = false;                   // SFC classes
};
struct Sim_CBlockClasses {
    std::vector<Sim_CBlockClass> standard, user, sfc;
};

// "__DEFHIE": the POU counts by kind and the SFC POUs.
struct Sim_CHierarchy {
    uint16_t cyclicBefore = 0;  // kind 1
    uint16_t cyclicAfter = 0;   // kind 2
    uint16_t sfcPrograms = 0;   // kind 3
    uint16_t sfcChildren = 0;   // kind 4
    uint16_t functionsAndBlocks = 0;
    struct Sfc {
        uint32_t va = 0;  // the SFC POU's data
        uint16_t level = 0;
    };
    std::vector<Sfc> sfcPous;  // SFC programs, then SFC children
};

// "__DEFPROG": one entry per POU, in the order of the POU numbers.
struct Sim_CProgramEntry {
    uint16_t kind = 0;  // 1 cyclic before SFC, 2 after, 3 SFC, 4 SFC child, 5 function and FB, 6 SFC FB
    uint16_t level = 0;
    int32_t pouNumber = 0;  // the POU module of the same rank (by number); rank + 1 without modules
    std::string name;       // that module's POU name
};

// "__RETAIN": the retained memory blocks.
struct Sim_CRetainArea {
    uint32_t crc = 0;
    std::string description;
    struct Block {
        uint32_t identifier = 0;
        uint32_t va = 0;
        uint32_t bytes = 0;
    };
    std::vector<Block> blocks;
};

// The tables kept as bytes: "__DEFFCNV", "__KVB", "__DEFIO".
struct Sim_CRawTable {
    uint32_t address = 0;  // in the configuration module, 0 when absent
    uint32_t count = 0;    // conversion functions, binding drivers
    std::vector<uint8_t> bytes;
};

// A POU code module, whole.
struct Sim_CPouModule {
    int32_t number = 0;
    std::string name;
    Sim_CModuleHeader header;
    std::vector<uint8_t> bytes;
};

// The system variables' addresses: fixed by the target definition, not
// carried by the modules (these are the simulator target's). The stepping
// information and POU status areas come from "__DEFVAR".
struct Sim_CSystemVariables {
    uint32_t resName = 4;  // STRING(255)
    uint32_t cycleDate = 264;
    uint32_t cycleTime = 268;  // "__SYSVA_TCYCYCTIME"
    uint32_t cycleCurrent = 272;
    uint32_t cycleMaximum = 276;
    uint32_t cycleOverflow = 280;
    uint32_t scanCount = 284;
    uint32_t cycleCount = 288;
    uint32_t resMode = 292;  // SINT
    uint32_t ccExec = 293;   // BOOL
    uint32_t kvbPErr = 294;
    uint32_t kvbCErr = 295;
    uint32_t warningNumber = 296;
    uint32_t warningArgument = 300;
    uint32_t warningComponent = 304;  // STRING(8)
    uint32_t warningCommand = 315;    // SINT
    // The first byte after them.
    uint32_t End() const { return warningCommand + 1; }
};

// Addresses of the configuration module's tables ("__MAIN", in its order).
enum Sim_EConfTable : size_t {
    SIM_TABLE_RES_BLKS_ALLOC, SIM_TABLE_DEFRES, SIM_TABLE_DEFUSF, SIM_TABLE_DEFFBL,
    SIM_TABLE_DEFFCNV, SIM_TABLE_DEFVAR, SIM_TABLE_INITVAR, SIM_TABLE_KVB, SIM_TABLE_DEFIO,
    SIM_TABLE_DEFHIE, SIM_TABLE_DEFPROG, SIM_TABLE_RETAIN, SIM_CONF_TABLES
};

// The most memory one resource may have.
inline constexpr size_t SIM_MAX_MEMORY_BYTES = size_t{64} << 20;

class Sim_CResourceImage {
public:
    Sim_CModuleFormat format;
    Sim_CModuleHeader configurationHeader;
    std::vector<uint8_t> configurationModule;
    std::array<uint32_t, SIM_CONF_TABLES> tableAddresses{};

    Sim_CResBlocks blocks;
    Sim_CResourceSettings settings;
    Sim_CFunctionTable functions;
    Sim_CBlockClasses classes;
    Sim_CRawTable conversions, bindings, io;
    Sim_CIoTables ioTables;  // "__DEFIO" decoded
    Sim_CVariableArea variables;
    std::vector<Sim_CInitValue> initialValues;  // configuration, then constants module
    Sim_CHierarchy hierarchy;
    std::vector<Sim_CProgramEntry> programs;
    Sim_CRetainArea retain;
    Sim_CSystemVariables system;

    std::map<int32_t, Sim_CPouModule> pous;  // by POU number
    std::vector<uint8_t> constantsModule;    // when one came
    std::map<uint8_t, std::vector<uint8_t>> optionModules;  // by download kind, undecoded

    uint32_t ResourceCheckSum() const { return configurationHeader.resourceCheckSum; }
    const std::string& ResourceName() const { return configurationHeader.name; }
    const Sim_CPouModule* FindPou(int32_t number) const;

    // Bytes of the resource's memory: every area the tables name and every
    // initial value fit in it.
    size_t DataSize() const { return m_dataSize; }
    // The offset of `width` bytes at `va`; false when they leave the memory.
    bool VaToOffset(uint32_t va, size_t width, size_t& offset) const;
    // Whether every VA is its own offset (VaToOffset only checks the end).
    bool VasAreOffsets() const { return !(format.addressBytes == 2 && blocks.dataBlockSizes.size() > 1); }

    // A new memory: DataSize zero bytes with the initial values applied.
    std::vector<uint8_t> InitialMemory() const;
    // Writes initial values (in the image's byte order); BadTable for a
    // value that leaves the memory (nothing is written then).
    Sim_EImageStatus ApplyInitialValues(const std::vector<Sim_CInitValue>& values,
                                        std::vector<uint8_t>& memory) const;

    // Recomputes DataSize from the tables (after a change of them); TooBig
    // beyond SIM_MAX_MEMORY_BYTES.
    Sim_EImageStatus Layout();

private:
    size_t m_dataSize = 0;
};

// Decodes a configuration module into `image` (its POU modules are left
// alone): header, check sum, kind and every table.
Sim_EImageStatus Sim_DecodeConfiguration(const std::vector<uint8_t>& module, Sim_CResourceImage& image);

// Adds a POU module (checked, kind 4) under its POU number; BadKind for
// another kind, MissingPou when `expectedNumber` (not 0) is not its number.
Sim_EImageStatus Sim_AddPouModule(const std::vector<uint8_t>& module, Sim_CResourceImage& image,
                                  int32_t expectedNumber = 0);

// Adds a constants module: its initial values join the image's.
Sim_EImageStatus Sim_AddConstantsModule(const std::vector<uint8_t>& module, Sim_CResourceImage& image);

// The last steps of an image: every POU the configuration counts is there
// (MissingPou), the program entries get their POU numbers, the memory is
// laid out.
Sim_EImageStatus Sim_CompleteImage(Sim_CResourceImage& image);

// A whole image from a configuration module and its POU modules.
Sim_EImageStatus Sim_BuildImage(const std::vector<uint8_t>& configuration,
                                const std::vector<std::vector<uint8_t>>& pouModules,
                                Sim_CResourceImage& image);
