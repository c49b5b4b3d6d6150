#pragma once
// The tables of the on-line modification module besides its header and its
// initial values: "__MDF_MAIN" (dxi_CMdfMainTable, kind 49), the addresses
// of the module's other tables; "__MDF_UPDSTDFBL" (DXI_CMdfDefStdFbl, kind
// 48), the standard function block classes the change uses for the first
// time and those that get new instances, with the addresses of the new
// instances; "__MDF_IOPARAM" (dxi_CMdfIoParamTable, kind 54), the I/O
// drivers, complex devices and simple devices whose parameters changed.
//
// Takes: the linker's results of the on-line change (class maps by name,
// maps of changed I/O elements; borrowed, they must live until the tables
// are created), the module's table list for "__MDF_MAIN". Leaves: each
// table's bytes and listing; offsets counted from the table's start,
// addresses from the module's start with its header. Needs before: the
// generation sizes and the memory model of the image; for "__MDF_MAIN",
// every table behind it encoded and the header values set.
#include <cstdint>
#include <memory>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"
#include "toolchain/image/Dxi_ClassTables.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

// Table kinds of the on-line modification module.
enum : uint8_t {
    DXI_KIND_MDF_UPDSTDFBL = 48,
    DXI_KIND_MDF_MAIN = 49,
    DXI_KIND_MDF_IOPARAM = 54,
};

class dxi_CMdfMainTable : public dxi_CBinTable {
public:
    dxi_CMdfMainTable() : dxi_CBinTable(DXI_KIND_MDF_MAIN) {}

    // Five INT fields on the maximum alignment, known before the table is
    // created.
    size_t GetSize() const override;
    using dxi_CBinTable::CreateFromList;
    // The addresses of "__MDF_UPDSTDFBL", "__MDF_UPDINITVAR" and
    // "__MDF_IOPARAM" in the module that `tables` holds behind its header
    // (0 for a table that is absent). Returns 0.
    int32_t CreateFromList(const dxi_CTableList& tables);
};

class DXI_CMdfDefStdFbl : public dxi_CBinTable {
public:
    // The classes the change uses for the first time and the classes with
    // new instances, by name (either may be absent). Fixes the entry
    // alignments from the memory model of the image.
    DXI_CMdfDefStdFbl(const dxi_BlockTypeMap* newClasses, const dxi_BlockTypeMap* instances);

    // The class entries and the offsets of the lists and of the instance
    // lists. 1 when there is a class to list, else 0 (the table is not
    // needed).
    int32_t Prepare();
    // After Prepare. Returns 0.
    int32_t Create() override;

    // The entries in ascending class number: the newly used classes, the
    // classes with new instances.
    using EntryList = std::vector<std::unique_ptr<dxi_CStdFbClass>>;
    const EntryList& GetNewClasses() const { return m_newClasses; }
    const EntryList& GetInstanceClasses() const { return m_instanceClasses; }

private:
    void _MakeDataFromLinker();
    void ComputeOffsets();
    // The instance list of each class with new instances, from `offset` on.
    void SetInstanceListOffsets(uint32_t offset);
    // Every field after the title into `items`; notes the offsets of the
    // two lists and of the instance lists.
    void WriteFields(dri_CItemList& items);

    const dxi_BlockTypeMap* m_pNewClasses;
    const dxi_BlockTypeMap* m_pInstances;
    EntryList m_newClasses, m_instanceClasses;
    uint32_t m_ulAlign1, m_ulAlign2;
    uint32_t m_ulNewClassesOffset = 0, m_ulInstanceClassesOffset = 0, m_ulInstanceListsOffset = 0;
};

class dxi_CMdfIoParamTable : public dxi_CBinTable {
public:
    // The changed drivers, complex devices and simple devices (any may be
    // absent). Fixes the entry alignment from the memory model of the image.
    dxi_CMdfIoParamTable(const dxi_NumberMap* drivers, const dxi_NumberMap* complexDevices,
                         const dxi_NumberMap* simpleDevices);
    // Returns 0.
    int32_t Create() override;

private:
    const dxi_NumberMap* m_maps[3];
    uint32_t m_ulEntryAlign;
};
