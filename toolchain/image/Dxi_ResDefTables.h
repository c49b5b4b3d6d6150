#pragma once
// The resource definition tables of the configuration module that make
// their own items: "__MAIN" with the addresses of the module's other tables
// (dxi_CConfMainTable), the sizes of the POU modules and data blocks to
// allocate (dxi_CResBlksAllocTable, "__RES_BLKS_ALLOC"), the variable area
// (dxi_CDefVarTable, "__DEFVAR") and the retained memory blocks with their
// CRC (dxi_CRetainTable, "__RETAIN").
//
// Takes: the configuration module's table list (its other tables with
// their sizes), the POU modules' table list (built and encoded), the link's
// values and retained blocks. Leaves: each table's items and bytes; "__MAIN"
// gives back the byte address of "__DEFIO". Needs before: InitSizes, the
// memory model and the header values of the image.
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_ResDefItems.h"

class dxi_CConfMainTable : public dxi_CResDefTable {
public:
    dxi_CConfMainTable() : dxi_CResDefTable(DXI_KIND_CONF_MAIN) {}

    // Twelve long fields, aligned to the maximum alignment, in bytes: known
    // before the table is built.
    size_t GetSize() const override;
    // The addresses of the module's tables, counted from the module's start
    // (its header, of the configuration module's size, included); `result`
    // takes the byte address of "__DEFIO" (left alone without one).
    int32_t CreateWithResult(const dxi_CTableList& tables, uint32_t& result) override;
};

class dxi_CResBlksAllocTable : public dxi_CResDefTable {
public:
    dxi_CResBlksAllocTable() : dxi_CResDefTable(DXI_KIND_RES_BLKS_ALLOC) {}

    // The number of POUs and of data blocks, the data blocks' sizes, and
    // the POU modules: each module from its header on is one POU, of the
    // size its header announces.
    int32_t CreateFromQuad(int32_t pous, int32_t blocks, const std::vector<uint32_t>& blockSizes,
                           const dxi_CTableList& pouTables) override;
};

class dxi_CDefVarTable : public dxi_CResDefTable {
public:
    dxi_CDefVarTable() : dxi_CResDefTable(DXI_KIND_DEFVAR) {}

    // Set before CreateFromSizes.
    int32_t m_lNbFunctions = 0;
    int32_t m_lMaxFbLevel = 0;
    uint32_t m_ulPouStatusVa = 0;
    uint32_t m_ulSteppingInfoVa = 0;
    uint32_t m_ulPouStatusSize = 0;
    uint32_t m_ulSteppingInfoSize = 0;

    // The variable area: its first address and address limit, the steps
    // and transitions blocks, the numbers of steps and transitions.
    int32_t CreateFromSizes(uint32_t firstVa, uint32_t lastVaLimit, uint32_t stepsVa,
                            uint32_t transitionsVa, uint32_t steps, uint32_t transitions) override;
};

class dxi_CRetainTable : public dxi_CResDefTable {
public:
    // The entry alignment and address class of the image's memory model.
    dxi_CRetainTable();

    // The retained blocks (none: null) and the memory location description
    // (128 characters).
    int32_t CreateFromObject(const std::vector<Dlk_CAddressRange>* blocks,
                             const std::string& description) override;
    // The CRC of the block entries written into the table (0 without one).
    uint32_t GetCrc() const { return m_ulCrc; }

private:
    // The CRC of the block entries over the bytes at `entries` (units).
    void SetCrc(dri_CItem& crcItem, uint32_t entries, size_t blocks);

    uint32_t m_ulEntryAlign;
    uint32_t m_ulCrc = 0;
};
