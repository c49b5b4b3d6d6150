#pragma once
// The module header "__RDCC_MODULE_ID" (dxi_CModuleHeader, table kind 29)
// that opens every downloadable module: which module this is, for which
// target and resource, its sizes, where its names and its data block start,
// and the check sums by which the target tells whether it changed; and the
// module check sum over a module's data block (dxi_CModuleCheckSum).
//
// Takes: the header values of the image (target name, format version,
// compilation date and versions, name: dxi_CHeader of the linker; the
// resource check sum, set here by the symbols module), the generation sizes,
// and the module's tables, encoded, behind the header. Leaves: the header's
// bytes and the module's total size. Needs before: InitSizes and the memory
// model of the image, the header values, every other table of the module
// encoded (the header is created last).
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"
#include "shared/checks/CRC_Accumulator.h"

// Table kinds the header knows.
enum : uint8_t {
    DXI_KIND_LINK = 26,      // link table of a POU module
    DXI_KIND_POU_CODE = 27,  // code table of a POU module
    DXI_KIND_MODULE_HEADER = 29,
    DXI_KIND_POU_MAIN = 32,  // "__MAIN" of a POU module
    DXI_KIND_STEPPING = 52,  // stepping table of a POU module
};

// Module kinds.
enum : int32_t {
    DXI_MODULE_CONFIGURATION = 1,
    DXI_MODULE_RUV = 2,
    DXI_MODULE_SYMBOLS = 3,
    DXI_MODULE_POU = 4,
    DXI_MODULE_UDAT = 5,
    DXI_MODULE_PROJECT_NETWORK = 6,
    DXI_MODULE_CONFIGURATION_NETWORK = 7,
    DXI_MODULE_CONSTANTS = 8,
    DXI_MODULE_UPDATE = 9,
    DXI_MODULE_DOWNLOAD_ORDER = 10,
};

// A module header as it was made without its listing comments: its texts,
// the byte offset and value of each of its long fields, and its bytes. A
// later header of the same texts, under the same memory model and
// generation sizes, is these bytes with the long fields that differ
// written again.
struct dxi_CMadeHeader {
    static constexpr size_t kLongFields = 12;
    std::string target, name, moduleName;
    uint16_t moduleNameSize = 0;
    uint32_t values[kLongFields] = {};
    size_t longAt[kLongFields] = {};
    std::vector<uint8_t> bytes;
};

namespace dxi_module_header {
// The position of a table in the list (the list's size when it is not there).
size_t PositionOf(const dxi_CTableList& tables, const dxi_CBinTable* table);
}  // namespace dxi_module_header

class dxi_CModuleHeader : public dxi_CFieldTable {
public:
    // The module generators give the header's kind, DXI_KIND_MODULE_HEADER.
    explicit dxi_CModuleHeader(uint8_t kind = 0) : dxi_CFieldTable(kind) {}

    // The header's size in bytes as its creation computed it.
    size_t GetSize() const override { return m_headerSize; }
    // Builds and encodes the header of the module whose data block starts at
    // `firstTable` of `tables`; returns the module's total size in bytes.
    int32_t CreateHeader(uint32_t moduleId, int32_t moduleKind, const dxi_CTableList& tables,
                         const dxi_CBinTable* firstTable) override;
    // The module check sum of a data block whose bytes are known to be
    // those of one summed before (set before CreateHeader, which then does
    // not sum them again).
    void SetDataCheckSum(uint32_t checkSum) {
        m_ulKnownCheckSum = checkSum;
        m_bCheckSumKnown = true;
    }
    // The module check sum CreateHeader put into the header.
    uint32_t GetDataCheckSum() const { return m_fields.values[2]; }
    // A header made before under the same memory model and generation
    // sizes (set before CreateHeader; borrowed until it returns): when its
    // texts are this header's, this header is made from its bytes.
    void SetMadeBefore(const dxi_CMadeHeader* made) { m_pMadeBefore = made; }
    // How CreateHeader made the header, when it made it without its listing
    // comments (false when it made it through its list).
    bool GetMade(dxi_CMadeHeader& made) const;

    // Header size in bytes (aligned), with the offsets of the name and of
    // the module name in bytes.
    static int32_t GetHeaderSize(int32_t moduleKind, const dxi_CTableList& tables,
                                 const dxi_CBinTable* firstTable, int32_t* nameOffset = nullptr,
                                 int32_t* moduleNameOffset = nullptr);
    // Bytes of the module behind its header (0 for an unknown kind, traced).
    static int32_t GetNotHeaderSize(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                    const dxi_CTableList& tables);
    // The module name and the characters of its field, NUL included (empty
    // and 0 for an unknown kind, traced).
    static std::string _PutModuleName(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                      const dxi_CTableList& tables);
    static int32_t _GetSizeModuleName(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                      const dxi_CTableList& tables);
    // Units that raise offset / unit factor to the maximum alignment.
    static int32_t GetAlignPadding(int32_t offsetBytes);

    static std::string GetTargetName();
    // The format version as decimal text.
    static std::string GetFormatVersionText();
    // The resource check sum of the image (0 at its start).
    static void SetResourceCheckSum(uint32_t checkSum) {
        dxi_CGenerationScope::Current().resourceCheckSum = checkSum;
    }
    static uint32_t GetResourceCheckSum() {
        return dxi_CGenerationScope::Current().resourceCheckSum;
    }

protected:
    void AddFieldItems(dri_CItemList& items, bool withComments) const override;
    // The header's fields laid out and emitted one by one, as its list would
    // be: a module header is made for every module of every build.
    bool EncodeWithoutList() override;

private:
    // The header made from the bytes of the one made before, its long
    // fields that differ written again: false when its texts differ.
    bool _FromMadeBefore(const DDM_CMemoryModel& model);
    // GetHeaderSize for a module name field of `moduleNameSize` characters.
    static int32_t _HeaderSizeOf(int32_t moduleNameSize, int32_t* nameOffset,
                                 int32_t* moduleNameOffset);

    // What the header holds, as its creation computed it.
    struct Fields {
        int32_t moduleKind = 0;
        std::string target, name, moduleName;
        uint16_t moduleNameSize = 0;
        uint32_t values[12] = {};  // the long fields, in header order
    };
    Fields m_fields;
    size_t m_headerSize = 0;
    uint32_t m_ulKnownCheckSum = 0;
    bool m_bCheckSumKnown = false;
    const dxi_CMadeHeader* m_pMadeBefore = nullptr;
    size_t m_longAt[dxi_CMadeHeader::kLongFields] = {};
    bool m_bMadeWithoutList = false;  // by EncodeWithoutList, m_longAt placed
};

// The CRC of a module's data block: the bytes of every table from the first
// one on, up to the next module header or the end of the list.
class dxi_CModuleCheckSum : public CRC_CAccumulator {
public:
    dxi_CModuleCheckSum(const dxi_CTableList& tables, const dxi_CBinTable* firstTable)
        : m_tables(tables), m_pFirst(firstTable) {}
    using CRC_CAccumulator::Compute;
    uint32_t Compute();

private:
    const dxi_CTableList& m_tables;
    const dxi_CBinTable* m_pFirst;
};
