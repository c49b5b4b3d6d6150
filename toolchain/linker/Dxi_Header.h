#pragma once
// The identity that every module header of one resource build shares: the
// target's name, the format version, the compilation date and version, the
// user module version and the name of the module being generated. The
// values belong to the build (dxi_CHeader::Identity), which binds them to
// its thread while it runs (dxi_CHeaderScope; without one bound, the
// thread's own serve), and are set by the resource build driver before the
// modules are generated (from the module header data file, or given one by
// one for network modules).
//
// Takes: the items of the module header data file, or the values. Leaves:
// the bound values, read by the module writers.
#include <cstdint>
#include <string>

#include "toolchain/config/Dri_TableItem.h"
#include "toolchain/core/Tov_Binding.h"

// Table kind of a module header in the image.
inline constexpr uint8_t DXI_TABLE_HEADER = 29;

class dxi_CHeader {
public:
    dxi_CHeader() = default;
    explicit dxi_CHeader(uint8_t kind) : m_ucKind(kind) {}
    virtual ~dxi_CHeader() = default;

    uint8_t GetKind() const { return m_ucKind; }

    struct Identity {
        std::string name;
        int32_t formatVersion = 0;
        int32_t compilationDate = 0;
        int32_t compilationVersion = 0;
        int32_t userModuleVersion = 0;
        std::string moduleName;
    };

    // Sets the values; the compilation date becomes 0.
    static void SetIdentity(const std::string& name, int32_t formatVersion, int32_t compilationVersion,
                            int32_t userModuleVersion, const std::string& moduleName);
    // From the items of the module header data file: the name from the
    // first item's text, the format version, compilation date, compilation
    // version and user module version from the 32-bit values of the next
    // four (a value whose item is missing keeps what it was). An empty list
    // changes only the module name.
    static void SetIdentityFromHeaderData(const dri_CItemList& items, const std::string& moduleName);

    static const std::string& GetName() { return Bound().name; }
    static const std::string& GetModuleName() { return Bound().moduleName; }
    static int32_t GetFormatVersion() { return Bound().formatVersion; }
    static int32_t GetCompilationDate() { return Bound().compilationDate; }
    static int32_t GetCompilationVersion() { return Bound().compilationVersion; }
    static int32_t GetUserModuleVersion() { return Bound().userModuleVersion; }

private:
    static Identity& Bound() { return Tov_CBinding<Identity>::Current(); }

    uint8_t m_ucKind = 0;
};

using dxi_CHeaderScope = Tov_CBinding<dxi_CHeader::Identity>;
