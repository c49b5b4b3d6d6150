/*
 * Computes the items of four resource definition tables and turns them into bytes. Each create
 * method starts with Title, adds fields in order with their listing comments and ends with Encode.
 * Where a table holds offsets into itself, a counter in memory units is moved by AdvanceOffset and
 * FieldStart in step with the fields, so a field added to the items needs the same step in the
 * counter. "__MAIN" only needs the sizes of the other tables, whereas "__RES_BLKS_ALLOC" reads the
 * encoded header bytes of the POU modules, which must exist by then.
 */
#include "toolchain/image/Dxi_ResDefTables.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/linker/Dlk_Records.h"
#include "shared/checks/CRC_Accumulator.h"

using namespace dxi_res_def;

namespace dxi_res_def_tables {

// The tables whose addresses "__MAIN" holds, in its order.
struct MainEntry {
    uint8_t kind;
    const char* comment;
};
// The row order is the field order of "__MAIN". A new row also enlarges the table, since GetSize
// and both field loops follow the row count.
constexpr MainEntry kMainEntries[] = {
    {DXI_KIND_RES_BLKS_ALLOC, "  * Address of __RES_BLKS_ALLOC"},
    {DXI_KIND_DEFRES, "  * Address of __DEFRES"},
    {21, "  * Address of __DEFUSF"},
    {24, "  * Address of __DEFFBL"},
    {DXI_KIND_DEFFCNV, "  * Address of __DEFFCNV"},
    {DXI_KIND_DEFVAR, "  * Address of __DEFVAR"},
    {9, "  * Address of __INITVAR"},
    {DXI_KIND_KVB, "  * Address of __KVB"},
    {DXI_KIND_DEFIO, "  * Address of __DEFIO"},
    {DXI_KIND_DEFHIE, "  * Address of __DEFHIE"},
    {DXI_KIND_DEFPROG, "  * Address of __DEFPROG"},
    {DXI_KIND_RETAIN, "  * Address of __RETAIN"},
};
constexpr size_t kMainFields = std::size(kMainEntries);

// What a POU module's name adds to its POU's name.
constexpr std::string_view kPouModulePrefix = "POU_";

// The characters of the memory location description of "__RETAIN".
constexpr uint16_t kDescriptionSize = 128;
// Address fields of a retained block entry, and terminators.
constexpr int kRetainFields = 3;

uint32_t Unit() { return static_cast<uint32_t>(dxi_CBinTable::GetUnitFactor()); }

// The POU named by the module whose "__MAIN" is `main`.
std::string ResDefPouNameOf(const dxi_CBinTable* main, const dxi_CTableList& tables) {
    const std::string moduleName = dxi_CModuleHeader::_PutModuleName(DXI_MODULE_POU, main, tables);
    // The prefix is cut by length, without being compared: "POU_ABC" gives "ABC". The min keeps
    // substr in range, so a name shorter than the prefix gives an empty text.
    return moduleName.substr(std::min(moduleName.size(), kPouModulePrefix.size()));
}

}  // namespace dxi_res_def_tables

using namespace dxi_res_def_tables;

// ---------------------------------------------------------------- __MAIN

size_t dxi_CConfMainTable::GetSize() const {
    // Counted in memory units and converted to bytes at the end. With longs of 4 units, twelve
    // fields take 48 units; a maximum alignment of 32 raises that to 64.
    uint32_t units = static_cast<uint32_t>(kMainFields) * RawLong();
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    const auto maxAlign = static_cast<uint32_t>(model ? model->GetMaxAlign() : 0);
    if (!DDM_IsAligned(units, maxAlign)) DDM_AlignUp(units, maxAlign);
    return units * Unit();
}

int32_t dxi_CConfMainTable::CreateWithResult(const dxi_CTableList& tables, uint32_t& result) {
    Title("__MAIN");
    // A kind that is not in the module keeps address 0.
    uint32_t addresses[kMainFields] = {};
    // Runs in bytes: the sum of the sizes of the tables already passed. A 64-byte header followed
    // by a 48-byte table puts the third table at 112.
    uint32_t address = 0;
    for (size_t k = 0; k < tables.size(); ++k) {
        const dxi_CBinTable& table = *tables[k];
        for (size_t field = 0; field < kMainFields; ++field)
            if (kMainEntries[field].kind == table.GetKind()) addresses[field] = address;
        // Stays in bytes, unlike the fields below: dxi_CDefIoTable::CreateFromValue divides by the
        // unit factor itself.
        if (table.GetKind() == DXI_KIND_DEFIO) result = address;
        // The header is created last: its size is the one it will have.
        if (table.GetKind() == DXI_KIND_MODULE_HEADER) {
            const dxi_CBinTable* next = k + 1 < tables.size() ? tables[k + 1].get() : nullptr;
            address += static_cast<uint32_t>(
                dxi_CModuleHeader::GetHeaderSize(DXI_MODULE_CONFIGURATION, tables, next));
        } else {
            // This table is in the list too, so its size must be known before it has items.
            address += static_cast<uint32_t>(table.GetSize());
        }
    }
    // Byte addresses become unit addresses here: 112 with a unit of 2 bytes is written as 56.
    for (size_t field = 0; field < kMainFields; ++field)
        Long(addresses[field] / Unit(), kMainEntries[field].comment);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __RES_BLKS_ALLOC

int32_t dxi_CResBlksAllocTable::CreateFromQuad(int32_t pous, int32_t blocks,
                                               const std::vector<uint32_t>& blockSizes,
                                               const dxi_CTableList& pouTables) {
    Title("__RES_BLKS_ALLOC");
    Short(static_cast<uint32_t>(pous), "  * Number of POU");
    Short(static_cast<uint32_t>(blocks), "  * Number of data blocks");
    // Both offsets are placeholders, filled in once the counter reaches their targets and before
    // Encode.
    dri_CItem* pouOffset = Short(0, "  * Offset -> POU");
    dri_CItem* blockOffset = Short(0, "  * Offset -> data block");
    uint32_t offset = 0;
    for (int k = 0; k < 4; ++k) AdvanceOffset(offset, DXI_FIELD_SHORT);

    // Writes a size and moves the counter together, so that the data block offset accounts for
    // each long ahead of it.
    const auto size = [this, &offset](uint32_t value, const std::string& comment) {
        Long(value, comment);
        AdvanceOffset(offset, DXI_FIELD_LONG);
    };
    // With shorts of 2 units and longs of 4, the POU sizes start at 8. Two POU modules add four
    // longs with POU 0 and the terminator, which puts the data block sizes at 24.
    SetItemValue(*pouOffset, FieldStart(offset, DXI_FIELD_LONG));
    size(0, "  * size of POU 0");
    // Stops one short of the end because the table behind a header is read as its "__MAIN".
    for (size_t k = 0; k + 1 < pouTables.size(); ++k) {
        const dxi_CBinTable& header = *pouTables[k];
        if (header.GetKind() != DXI_KIND_MODULE_HEADER) continue;
        // The bytes the module's header announces: the module file's.
        const dxi_CBinTable* main = pouTables[k + 1].get();
        const auto bytes = static_cast<uint32_t>(
            header.GetBytes().size() + static_cast<size_t>(dxi_CModuleHeader::GetNotHeaderSize(
                                           DXI_MODULE_POU, main, pouTables)));
        size(bytes / Unit(), "  * size of " + ResDefPouNameOf(main, pouTables));
    }
    size(0, "  * POUs size terminated");
    SetItemValue(*blockOffset, FieldStart(offset, DXI_FIELD_LONG));
    // Block sizes are written as given, without the division by Unit() that POU sizes get. The
    // numbers in the comments start at 1.
    for (size_t k = 0; k < blockSizes.size(); ++k) {
        char number[24];
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(k + 1));
        size(blockSizes[k], std::string("  * size of data block ") + number);
    }
    size(0, "  * Data blocks size terminated");
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __DEFVAR

int32_t dxi_CDefVarTable::CreateFromSizes(uint32_t firstVa, uint32_t lastVaLimit, uint32_t stepsVa,
                                          uint32_t transitionsVa, uint32_t steps,
                                          uint32_t transitions) {
    Title("__DEFVAR");
    Address(firstVa, "  * First Va");
    Address(lastVaLimit, "  * Last Va limit");
    Address(stepsVa, "  * Steps block Va");
    Address(transitionsVa, "  * Transitions block Va");
    Long(steps, "  * Number of steps for all the POUs");
    Long(transitions, "  * Number of transitions for all the POUs");
    char deepness[96];
    std::snprintf(deepness, sizeof deepness,
                  "  * Call stack deepness -> Nb fct=<%ld>  FB max level=<%ld>",
                  static_cast<long>(m_lNbFunctions), static_cast<long>(m_lMaxFbLevel));
    // The depth is a sum: 12 functions and a function block level of 3 give 15.
    Long(static_cast<uint32_t>(m_lNbFunctions + m_lMaxFbLevel), deepness);
    Address(m_ulPouStatusVa, "  * POUs status Va");
    Address(m_ulSteppingInfoVa, "  * Stepping info Va");
    Long(m_ulPouStatusSize, "  * POUs status size");
    Long(m_ulSteppingInfoSize, "  * Stepping info size");
    for (int k = 0; k < 4; ++k) Long(0, "  * Reserved");
    Encode(DXI_SKIP_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __RETAIN

dxi_CRetainTable::dxi_CRetainTable()
    : dxi_CResDefTable(DXI_KIND_RETAIN), m_ulEntryAlign(EntryAlignment(AddressAlignment())) {}

int32_t dxi_CRetainTable::CreateFromObject(const std::vector<Dlk_CAddressRange>* blocks,
                                           const std::string& description) {
    Title("__RETAIN");
    // Kept so that SetCrc can fill it in after encoding.
    dri_CItem* crc = Long(0, "  * CRC");
    AddComment(description, kDescriptionSize, DXI_DATA_TEXT);
    Comment("  * Memory location description");
    const size_t count = blocks ? blocks->size() : 0;
    Address(static_cast<uint32_t>(count), "  * Number of blocks ");

    // The first entry follows the CRC, the description, the number of
    // blocks and this offset, on an address field.
    uint32_t offset = 0;
    // These steps mirror the fields above plus the offset field itself. With byte units, longs and
    // addresses of 4 and a short of 2, they reach 4 + 128 + 4 + 2 = 138, and the address field
    // starts at 140.
    AdvanceOffset(offset, DXI_FIELD_LONG);
    for (uint16_t k = 0; k < kDescriptionSize; ++k) AdvanceOffset(offset, DXI_FIELD_BYTE);
    AdvanceOffset(offset, DXI_FIELD_ADDRESS);
    AdvanceOffset(offset, DXI_FIELD_SHORT);
    const uint32_t entries = FieldStart(offset, DXI_FIELD_ADDRESS);
    Short(entries, "  * Offset");

    offset = entries;
    const auto entryEnd = [this, &offset]() {
        for (int k = 0; k < kRetainFields; ++k) AdvanceOffset(offset, DXI_FIELD_ADDRESS);
        AlignOffset(offset, m_ulEntryAlign, true);
    };
    for (size_t k = 0; k < count; ++k) {
        const Dlk_CAddressRange& block = (*blocks)[k];
        Address(static_cast<uint32_t>(k), "  * Identifier ");
        Address(static_cast<uint32_t>(block.m_lAddress), "  * Va of a block");
        // The linked size is in memory units, the field in bytes.
        Address(static_cast<uint32_t>(block.m_lSize) * Unit(), "  * Block size (bytes)");
        entryEnd();
    }
    // Written even without blocks, so the offset above still leads to an entry.
    for (int k = 0; k < kRetainFields; ++k) Address(0, "  * Terminator");
    entryEnd();
    Encode(DXI_WRITE_TEXTS);
    // The CRC is taken over encoded bytes, so it has to follow Encode. Without blocks the field
    // stays 0.
    if (count > 0 && GetAddressNbBytes() > 0) SetCrc(*crc, entries, count);
    return 0;
}

void dxi_CRetainTable::SetCrc(dri_CItem& crcItem, uint32_t entries, size_t blocks) {
    std::vector<uint8_t> bytes = GetBytes();
    const size_t from = std::min(bytes.size(), static_cast<size_t>(entries) * Unit());
    // The terminator is not counted: two blocks with 4-byte addresses give 3 * 4 * 2 = 24 bytes.
    const size_t count =
        std::min(bytes.size() - from, static_cast<size_t>(kRetainFields) *
                                          static_cast<size_t>(GetAddressNbBytes()) * blocks);
    // A new accumulator starts from 0.
    CRC_CAccumulator crc;
    m_ulCrc = crc.Accumulate(bytes.data() + from, count);
    const size_t crcBytes = std::min(bytes.size(), static_cast<size_t>(GetLongNbBytes()));
    // The CRC is the table's first field, outside the range it covers, so storing it does not
    // change it. The lowest byte goes first, 0x12345678 as 78 56 34 12, and a long wider than the
    // CRC is filled with zeros.
    for (size_t k = 0; k < crcBytes; ++k)
        bytes[k] = k < sizeof m_ulCrc ? static_cast<uint8_t>(m_ulCrc >> (8 * k)) : 0;
    dxi_CMemFile file(bytes.size());
    file.Write(bytes.data(), bytes.size());
    SetEncoded(std::move(file), DXI_WRITE_TEXTS);
    // The patched bytes are already in place; this gives the item the same value, so list and
    // bytes agree.
    SetItemValue(crcItem, m_ulCrc);
}
