/*
 * Lays out three tables of the on-line modification module as lists of typed items and encodes
 * them. A running offset, counted in units of GetUnitFactor bytes, is advanced by hand beside the
 * items, so each added field needs its matching advance. Offsets that are known only later are
 * written as 0 and patched once the list they point to begins. The class table needs Prepare
 * before Create, because it is laid out twice; the main table sums the sizes of the tables before
 * each address it reports.
 */
#include "toolchain/image/Dxi_MdfUpdateTables.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/linker/Dlk_Records.h"

using namespace dxi_fields;

namespace dxi_mdf_update_tables {

// Must equal the fields CreateFromList writes: the index, the entry count and kAddressEntries
// addresses, 2 + 3 = 5.
constexpr int32_t kMdfMainFields = 5;
constexpr uint32_t kCompatibilityIndex = 2;
constexpr uint32_t kAddressEntries = 3;
// Instances of a class with new instances are listed only when its flag is 1.
constexpr int16_t kMdfListInstances = 1;

const DDM_CMemoryModel* MdfModel() { return dxi_CEncode::GetMemoryModel(); }

// The alignment of an address field: short with 16-bit addresses, else long.
uint32_t MdfAlignAddress() {
    return dxi_CBinTable::GetAddressWidth() == 16 ? AlignShort() : AlignLong();
}

void SortByClassNumber(DXI_CMdfDefStdFbl::EntryList& entries) {
    // Entries with equal class numbers keep the order in which the map gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a->m_lClassNumber < b->m_lClassNumber;
    });
}

// The three lists of changed I/O elements: their counts' and offsets'
// comments and their entries' index comment.
struct IoList {
    const char* count;
    const char* offset;
    const char* index;
};
// Indexed in step with m_maps, so the order here must match the constructor's: drivers, complex
// devices, simple devices.
constexpr IoList kIoLists[] = {
    {"  * Number of modified drivers", "  * Offset to list of modified drivers",
     "  * Index of the modified driver in __DEFIO_DRV"},
    {"  * Number of modified complex devices", "  * Offset to list of modified complex devices",
     "  * Index of the modified complex device in __DEFIO_CPXDVC"},
    {"  * Number of modified simple devices", "  * Offset to list of modified simple devices",
     "  * Index of the modified simple device in __DEFIO_SPLDVC"},
};

}  // namespace dxi_mdf_update_tables

using namespace dxi_mdf_update_tables;

// ---- "__MDF_MAIN"

size_t dxi_CMdfMainTable::GetSize() const {
    // Computed from the field count rather than from encoded bytes, because CreateFromList adds
    // this table's own size before it is encoded. If a short takes 2 units, the five fields end at
    // 10, and a maximum alignment of 4 rounds that up to 12.
    uint32_t units = 0;
    for (int32_t k = 0; k < kMdfMainFields; ++k) AdvanceOffset(units, DXI_FIELD_SHORT);
    if (MdfModel()) units = Aligned(units, static_cast<uint32_t>(MdfModel()->GetMaxAlign()));
    return static_cast<size_t>(units) * static_cast<size_t>(std::max(GetUnitFactor(), 1));
}

int32_t dxi_CMdfMainTable::CreateFromList(const dxi_CTableList& tables) {
    struct Address {
        uint8_t kind;
        const char* comment;
        uint32_t address = 0;
        bool found = false;
    };
    Address addresses[kAddressEntries] = {
        {DXI_KIND_MDF_UPDSTDFBL, "  * Address of __MDF_DEFSTDFBL"},
        {DXI_KIND_INIT_DIRECTORY, "  * Address of __MDF_INIT_VAR"},
        {DXI_KIND_MDF_IOPARAM, "  * Address of __MDF_IOPARAM"},
    };
    // The header is created last: its size is the one it will report.
    const auto headerSize =
        static_cast<size_t>(dxi_CModuleHeader::GetHeaderSize(DXI_MODULE_UPDATE, tables, this));
    // A unit factor below 1 counts as 1, which also keeps the division below from dividing by
    // zero.
    const auto unit = static_cast<size_t>(std::max(GetUnitFactor(), 1));
    size_t sum = 0;
    // Each address is the sum of the sizes before the table, turned from bytes into units. With a
    // header of 40 bytes, this table of 12 and a class table of 100, the class table lies at 52
    // and an I/O table right behind it at 152; with a unit factor of 2 these become 26 and 76. An
    // absent table keeps 0, and of two tables of one kind the first counts.
    for (const auto& table : tables) {
        const uint8_t kind = table->GetKind();
        for (Address& a : addresses)
            if (a.kind == kind && !a.found) {
                a.address = static_cast<uint32_t>(sum / unit);
                a.found = true;
            }
        if (kind == DXI_KIND_MDF_IOPARAM) break;
        sum += kind == DXI_KIND_MODULE_HEADER ? headerSize : table->GetSize();
    }

    dri_CItemList& items = NewItemList();
    AddNote(items, "****** __MDF_MAIN ******");
    AddShort(items, kCompatibilityIndex, "  * On line modification compatibility index = 2");
    AddShort(items, kAddressEntries, "  * Number of address entries in this table");
    for (const Address& a : addresses) AddShort(items, a.address, a.comment);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---- "__MDF_UPDSTDFBL"

DXI_CMdfDefStdFbl::DXI_CMdfDefStdFbl(const dxi_BlockTypeMap* newClasses,
                                     const dxi_BlockTypeMap* instances)
    : dxi_CBinTable(DXI_KIND_MDF_UPDSTDFBL),
      m_pNewClasses(newClasses),
      m_pInstances(instances),
      m_ulAlign1(DXI_EntryAlignment(AlignShort())),
      m_ulAlign2(DXI_EntryAlignment(AlignLong())) {}

void DXI_CMdfDefStdFbl::_MakeDataFromLinker() {
    m_newClasses.clear();
    m_instanceClasses.clear();
    const bool noInstances = !m_pInstances || m_pInstances->empty();
    if (m_pNewClasses) {
        for (const auto& [name, record] : *m_pNewClasses) {
            if (!record) continue;
            auto entry = std::make_unique<dxi_CStdFbClass>(record->m_strName);
            entry->m_lClassNumber = record->m_lNumber;
            // Tested first so that the lookup in the next branch never runs on a null map.
            if (noInstances) {
                DXI_TraceText("DXI_CMdfDefStdFbl::_MakeDataFromLinker -> Instance map empty");
            } else if (const auto found = m_pInstances->find(name);
                       found == m_pInstances->end() || !found->second) {
                DXI_TraceText("DXI_CMdfDefStdFbl::_MakeDataFromLinker -> not found the class: " +
                              name);
            } else {
                // The count is taken whatever the record's kind, whereas the second list below
                // takes only kind 1. A class in both maps with 3 instances is therefore listed
                // here with 3, and again below with its 3 addresses only if its kind is 1.
                entry->m_lNbInstances = static_cast<int32_t>(found->second->m_instances.size());
            }
            m_newClasses.push_back(std::move(entry));
        }
    }
    if (m_pInstances) {
        for (const auto& [name, record] : *m_pInstances) {
            if (!record || record->m_sKind != kMdfListInstances) continue;
            auto entry = std::make_unique<dxi_CStdFbClass>(record->m_strName);
            entry->m_lClassNumber = record->m_lNumber;
            entry->m_lNbInstances = static_cast<int32_t>(record->m_instances.size());
            for (const auto& instance : record->m_instances)
                entry->AddVariable(static_cast<uint32_t>(instance->m_lOffset), instance->m_strName);
            m_instanceClasses.push_back(std::move(entry));
        }
    }
    SortByClassNumber(m_newClasses);
    SortByClassNumber(m_instanceClasses);
}

// Runs twice with the same entries: once from ComputeOffsets to measure, once from Create to
// produce the real items. It must lay out the same both times, or the offsets noted in the first
// run would not fit the second.
void DXI_CMdfDefStdFbl::WriteFields(dri_CItemList& items) {
    uint32_t offset = 0;
    const auto field = [&items, &offset](uint32_t value, const char* comment) {
        AdvanceOffset(offset, DXI_FIELD_SHORT);
        return AddShort(items, value, comment);
    };
    field(static_cast<uint32_t>(m_newClasses.size()),
          "  * Number of new used standard function block classes");
    dri_CItem* newClassesOffset =
        field(0, "  * Offset to the new used standard function block classes");
    field(static_cast<uint32_t>(m_instanceClasses.size()),
          "  * Number of standard function block classes with new instances");
    dri_CItem* instanceClassesOffset =
        field(0, "  * Offset to the standard function block classes with new instances");

    AlignOffset(offset, m_ulAlign1, true, items);
    // Patched after the alignment, so that it points at the first entry and not at the padding.
    // Without classes it points at the end entry, which is written in either case.
    newClassesOffset->SetShort(static_cast<uint16_t>(offset));
    for (const auto& entry : m_newClasses)
        entry->WriteEntryWithoutOffset(items, offset, m_ulAlign1);
    dxi_CStdFbClass().WriteListEndWithoutOffset(items, offset, m_ulAlign1);

    AlignOffset(offset, m_ulAlign2, true, items);
    instanceClassesOffset->SetShort(static_cast<uint16_t>(offset));
    for (const auto& entry : m_instanceClasses) entry->WriteEntry(items, offset, m_ulAlign2);
    dxi_CStdFbClass().WriteListEnd(items, offset, m_ulAlign2);

    // The address lists begin at the first address boundary behind the second list's end entry, a
    // place known only once every class entry has been laid out.
    m_ulInstanceListsOffset = Aligned(offset, MdfAlignAddress());
    for (const auto& entry : m_instanceClasses) entry->AddAddressItems(items);
    DXI_AddTerminator(items);
}

void DXI_CMdfDefStdFbl::ComputeOffsets() {
    // The layout is the one the fields take: laid out once aside.
    dri_CItemList layout;
    WriteFields(layout);
    // The items of the trial run are discarded; what remains is the start of the address lists,
    // which is given to the entries for the run in Create.
    SetInstanceListOffsets(m_ulInstanceListsOffset);
}

void DXI_CMdfDefStdFbl::SetInstanceListOffsets(uint32_t offset) {
    // Goes through the classes in the order in which WriteFields appends their address items. Both
    // loops must keep that order for the offsets to match.
    for (const auto& entry : m_instanceClasses) entry->SetOffset(offset);
}

int32_t DXI_CMdfDefStdFbl::Prepare() {
    _MakeDataFromLinker();
    if (m_newClasses.empty() && m_instanceClasses.empty()) return 0;
    ComputeOffsets();
    return 1;
}

int32_t DXI_CMdfDefStdFbl::Create() {
    dri_CItemList& items = NewItemList();
    AddNote(items, "****** __MDF_UPDSTDFBL ******");
    WriteFields(items);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---- "__MDF_IOPARAM"

dxi_CMdfIoParamTable::dxi_CMdfIoParamTable(const dxi_NumberMap* drivers,
                                           const dxi_NumberMap* complexDevices,
                                           const dxi_NumberMap* simpleDevices)
    : dxi_CBinTable(DXI_KIND_MDF_IOPARAM),
      m_maps{drivers, complexDevices, simpleDevices},
      m_ulEntryAlign(DXI_EntryAlignment(AlignLong())) {}

int32_t dxi_CMdfIoParamTable::Create() {
    dri_CItemList& items = NewItemList();
    AddNote(items, "****** __MDF_IOPARAM ******");
    uint32_t offset = 0;
    // Points at the placeholder items to patch below, so these items must stay in place while more
    // are appended.
    dri_CItem* listOffsets[std::size(kIoLists)] = {};
    for (size_t k = 0; k < std::size(kIoLists); ++k) {
        const size_t count = m_maps[k] ? m_maps[k]->size() : 0;
        AddShort(items, static_cast<uint32_t>(count), kIoLists[k].count);
        listOffsets[k] = AddShort(items, 0, kIoLists[k].offset);
        AdvanceOffset(offset, DXI_FIELD_SHORT);
        AdvanceOffset(offset, DXI_FIELD_SHORT);
    }
    AlignOffset(offset, AlignShort(), true, items);

    for (size_t k = 0; k < std::size(kIoLists); ++k) {
        // An empty list keeps count 0 and offset 0. If a short takes 2 units and a long 4, with
        // alignments of 2 and 4, the head ends at 12 and an entry takes 8: two drivers, no complex
        // device and one simple device give the offsets 12, 0 and 28.
        if (!m_maps[k] || m_maps[k]->empty()) continue;
        listOffsets[k]->SetShort(static_cast<uint16_t>(offset));
        for (const auto& [key, change] : *m_maps[k]) {
            // Serves only as the comment of the bits field and starts empty for each entry.
            std::string mask;
            Dlk_CIoChange::ListTitle(change.m_lBits, mask);
            AddShort(items, static_cast<uint32_t>(change.m_lIndex), kIoLists[k].index);
            // Fills the second short, so that the long behind it starts 4 units into the entry
            // when a short takes 2.
            AddShort(items, 0, "  * Reserved");
            AddLong(items, static_cast<uint32_t>(change.m_lBits), mask);
            // These three steps mirror the three items just added; the offset of the next list is
            // wrong if they differ.
            AdvanceOffset(offset, DXI_FIELD_SHORT);
            AdvanceOffset(offset, DXI_FIELD_SHORT);
            AdvanceOffset(offset, DXI_FIELD_LONG);
            AlignOffset(offset, m_ulEntryAlign, true, items);
        }
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}
