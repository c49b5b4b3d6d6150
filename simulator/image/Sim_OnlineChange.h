#pragma once
// An on-line change: the delta entries that requests 31 and 32 deliver (POU
// modules, a constants module, a configuration module, the on-line
// modification module "MDFUPD_MODULE"), decoded into a delta that the
// kernel applies at a cycle boundary: a new image and a new memory built
// from the old one, where every variable keeps its address and its value
// and the added ones (placed by the build in the reserve) get their
// initial values.
#include "simulator/image/Sim_Download.h"

// The on-line modification module.
struct Sim_CUpdateModule {
    uint16_t compatibility = 0;  // 2
    struct NewClass {
        uint16_t number = 0;
        uint16_t instances = 0;
    };
    std::vector<NewClass> newClasses;                    // standard classes used for the first time
    std::vector<Sim_CBlockClass> classesWithNewInstances;  // with the new instances' addresses
    std::vector<Sim_CInitValue> initialValues;           // new or changed variables
    struct IoChange {
        uint16_t index = 0;
        uint32_t changeMask = 0;
    };
    std::vector<IoChange> drivers, complexDevices, simpleDevices;
};

// Decodes a module of kind 9; `addressBytes` is the image's address width.
Sim_EImageStatus Sim_DecodeUpdateModule(const std::vector<uint8_t>& module, const Sim_CModuleFormat& format,
                                        Sim_CUpdateModule& update);

// Delta entry kinds of request 31.
enum : uint8_t {
    SIM_DELTA_POU = 1,
    SIM_DELTA_CONSTANTS = 2,
    SIM_DELTA_CONFIGURATION = 3,
    SIM_DELTA_UPDATE = 4,
};

struct Sim_CDelta {
    std::vector<uint8_t> configuration;  // empty: the configuration stays
    std::vector<std::vector<uint8_t>> pous;
    std::vector<uint8_t> constants;
    bool hasUpdate = false;
    Sim_CUpdateModule update;
    bool hasCheckSum = false;
    uint32_t resourceCheckSum = 0;  // request 46
};

class Sim_COnlineChange {
public:
    // Request 33: discards the delta.
    void Clean();
    // Request 46: the resource check sum of the changed application.
    void AddCheckSum(uint32_t checkSum);
    // Request 31: a new entry of `kind` and `size` bytes; its number (from 1)
    // addresses its packets. BadKind for an unknown kind.
    Sim_EImageStatus NewDelta(uint8_t kind, uint32_t size, uint16_t& number);
    // Request 32.
    Sim_EImageStatus DeltaPacket(uint16_t number, uint32_t offset, const uint8_t* data, size_t length);
    // Request 34 (before the kernel applies it): every entry complete and
    // decoded against the running image's format. The delta stays until
    // Clean.
    Sim_EImageStatus Build(const Sim_CResourceImage& running, Sim_CDelta& delta) const;

    bool Empty() const { return m_entries.empty() && !m_hasCheckSum; }

private:
    struct Entry {
        uint8_t kind = 0;
        Sim_CModuleAssembly bytes;
    };
    std::vector<Entry> m_entries;
    bool m_hasCheckSum = false;
    uint32_t m_checkSum = 0;
};

// The image and memory after the change: the old image with the delta's
// modules, the old memory (grown to the new size) with every value kept,
// then the delta's initial values written. Nothing changes on failure.
Sim_EImageStatus Sim_ApplyDelta(const Sim_CResourceImage& oldImage, const std::vector<uint8_t>& oldMemory,
                                const Sim_CDelta& delta, Sim_CResourceImage& newImage,
                                std::vector<uint8_t>& newMemory);
