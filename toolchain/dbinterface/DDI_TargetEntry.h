#pragma once
// Target entries of a compile request: one target as the compilers and
// generators see it, with the code kinds to produce for it; and the code
// kinds a build produced per configuration.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The name of the simulator's target: its entry is made by that name, and
// only its object files are listed.
inline constexpr const char* DDI_SIMULATOR_TARGET = "SIMULATOR";

namespace ddi_target {
// A size of a target entry, or `fallback` where a fixture or an old target
// leaves it at 0.
inline int32_t SizeOr(int32_t size, int32_t fallback) { return size > 0 ? size : fallback; }
}  // namespace ddi_target

// Code kinds of a target entry.
enum DDI_ECodeKind : int16_t {
    DDI_CODE_TIC = 0,  // TIC target code and simulator code
    DDI_CODE_C = 5,    // structured C source code
};

// The two file extensions of a code kind, each with its point. The first
// (historically called its object extension) is the data extension: the
// POU object files the compiler writes and the configuration data files
// carry it, and the link reads them with it (".rws", ".rtc", ".rcc"). The
// second is the extension of the modules the link writes (".xws", ".xtc",
// ".xcc").
struct DDI_CCodeKind {
    int16_t m_sKind = DDI_CODE_TIC;
    std::string m_strObjectExtension;  // the data extension
    std::string m_strSecondExtension;  // the module extension
};

class DDI_CTargetEntry {
public:
    void AddCodeKind(const std::string& dataExtension, const std::string& moduleExtension, int16_t kind) {
        m_codeKinds.push_back({kind, dataExtension, moduleExtension});
    }
    // Same strict alignment, alignment and byte order, and the same byte
    // sizes of UCHAR, UINT16 and UINT32 (each size times the quantum).
    bool HasSameLayout(const DDI_CTargetEntry& other) const;
    // Whether the entry is the simulator's code: the simulator target's
    // entry, unless it produces the target code kinds of a configuration
    // placed on the simulator target (TIC or C files, not ".rws" ones).
    bool IsSimulatorCode() const {
        if (m_strName != DDI_SIMULATOR_TARGET) return false;
        if (m_codeKinds.empty()) return true;
        for (const DDI_CCodeKind& kind : m_codeKinds)
            if (kind.m_strObjectExtension == ".rws") return true;
        return false;
    }
    // The address mode of the target's object code: 1 (16-bit) for a
    // target of kind 1, otherwise 2 (32-bit).
    int32_t AddressMode() const { return m_lKind == 1 ? 1 : 2; }

    int32_t m_lRefTarget = 0;
    std::string m_strName;
    std::string m_strDescription;
    std::string m_strCodeType;
    int32_t m_lKind = 1;  // 2 for a 32-bit model
    int32_t m_lByteOrder = 0, m_lAlignment = 0, m_lMaxBlockSize = 0;
    int32_t m_lUint16Size = 0, m_lUint32Size = 0, m_lUcharSize = 0, m_lPointerSize = 0;
    int32_t m_lFirstAddress = 0;
    int32_t m_lQuantum = 1;
    int32_t m_lRealAllowed = 0, m_lStringAllowed = 0;
    int32_t m_lSM = 0;
    int32_t m_lUserData = 0;
    std::string m_strSingleTextLine, m_strHelp, m_strKeyword;
    int32_t m_lAddressSize = 0;
    int32_t m_lGeneration3 = 0;
    std::vector<int32_t> m_systemVariables;
    int32_t m_lStrictAlignment = 0, m_lMaxParameters = 0;
    int32_t m_T[5] = {};
    int32_t m_G[4] = {};
    std::vector<DDI_CCodeKind> m_codeKinds;
    int32_t m_lFeature5 = 0;
};

// One slot of produced code of a configuration build.
struct DDI_CCodeSlot {
    int32_t m_lFlag = 0;
    int32_t m_lNumber = -1;
    std::string m_strText;
};

class DDI_CConfigurationBuild {
public:
    // Sets each out flag to 1 when its slot is set; never clears them.
    void GetCodeFlags(int32_t& simulation, int32_t& tic, int32_t& structuredC) const;

    int32_t m_lRefConfiguration = 0;
    std::string m_strName;
    uint8_t m_ucIec61850 = 0;
    DDI_CCodeSlot m_structuredC, m_tic, m_simulation;
    std::unique_ptr<DDI_CTargetEntry> m_pSimulatorEntry;
    std::unique_ptr<DDI_CTargetEntry> m_pTargetEntry;
    int32_t m_lHasSfcBlocks = 0;
};
using DDI_ConfigurationBuildList = std::vector<std::unique_ptr<DDI_CConfigurationBuild>>;
