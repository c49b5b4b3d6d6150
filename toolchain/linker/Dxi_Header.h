#pragma once
// The identity that every module header of one resource build shares: the
// target's name, the format version, the compilation date and version, the
// user module version and the name of the module being generated. The
// values are held once per process and set by the resource build driver
// before the modules are generated (from the module header data file, or
// given one by one for network modules).
//
// Takes: the items of the module header data file, or the values. Leaves:
// the shared values, read by the module writers.
#include <cstdint>
#include <string>

#include "toolchain/config/Dri_TableItem.h"

// Table kind of a module header in the image.
inline constexpr uint8_t DXI_TABLE_HEADER = 29;

class dxi_CHeader {
public:
    dxi_CHeader() = default;
    explicit dxi_CHeader(uint8_t kind) : m_ucKind(kind) {}
    virtual ~dxi_CHeader() = default;

    uint8_t GetKind() const { return m_ucKind; }

    // Sets the values; the compilation date becomes 0.
    static void SetIdentity(const std::string& name, int32_t formatVersion, int32_t compilationVersion,
                            int32_t userModuleVersion, const std::string& moduleName);
    // From the items of the module header data file: the name from the
    // first item's text, the format version, compilation date, compilation
    // version and user module version from the 32-bit values of the next
    // four (a value whose item is missing keeps what it was). An empty list
    // changes only the module name.
    static void SetIdentityFromHeaderData(const dri_CItemList& items, const std::string& moduleName);

    static const std::string& GetName() { return s_identity.name; }
    static const std::string& GetModuleName() { return s_identity.moduleName; }
    static int32_t GetFormatVersion() { return s_identity.formatVersion; }
    static int32_t GetCompilationDate() { return s_identity.compilationDate; }
    static int32_t GetCompilationVersion() { return s_identity.compilationVersion; }
    static int32_t GetUserModuleVersion() { return s_identity.userModuleVersion; }

private:
    struct Identity {
        std::string name;
        int32_t formatVersion = 0;
        int32_t compilationDate = 0;
        int32_t compilationVersion = 0;
        int32_t userModuleVersion = 0;
        std::string moduleName;
    };
    static Identity s_identity;

    uint8_t m_ucKind = 0;
};
