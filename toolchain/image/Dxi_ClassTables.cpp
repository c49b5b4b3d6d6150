#include "toolchain/image/Dxi_ClassTables.h"

#include "toolchain/image/Dxi_CodeModuleTables.h"

using namespace dxi_fields;

namespace dxi_class_tables {

// Short fields ahead of the lists.
constexpr int32_t kDefUsfHeaderShorts = 4;
constexpr int32_t kDefFblHeaderShorts = 6;

// Places an entry in its array at its number (the array grows to it); an
// entry without a number that can index is left out of the array.
template <typename Entry>
void PlaceAt(std::vector<Entry>& array, int32_t number, Entry entry) {
    if (number < 0) return;
    if (array.size() <= static_cast<size_t>(number)) array.resize(static_cast<size_t>(number) + 1);
    array[static_cast<size_t>(number)] = entry;
}

uint32_t AdvancedBy(uint32_t offset, std::initializer_list<int32_t> fieldClasses) {
    for (int32_t fieldClass : fieldClasses) dxi_CBinTable::AdvanceOffset(offset, fieldClass);
    return offset;
}

// The alignment of an address field: short with 16-bit addresses, else long.
uint32_t AlignAddress() {
    return dxi_CBinTable::GetAddressWidth() == 16 ? AlignShort() : AlignLong();
}

}  // namespace dxi_class_tables

using namespace dxi_class_tables;

// ---- class entries

uint32_t dxi_CFbClassRecord::GetRecordUnits(uint32_t entryAlign) const {
    uint32_t units = 0;
    for (const dxi_CClassField& field : Fields())
        dxi_CBinTable::AdvanceOffset(units, field.fieldClass);
    return Aligned(units, entryAlign);
}

void dxi_CFbClassRecord::WriteRecord(const std::vector<dxi_CClassField>& fields, bool terminator,
                                     dri_CItemList& items, uint32_t& offset, uint32_t entryAlign) {
    for (const dxi_CClassField& field : fields) {
        const uint32_t value = terminator ? 0 : field.value;
        const std::string& comment = terminator ? std::string(DXI_TERMINATOR_NOTE) : field.comment;
        if (field.fieldClass == DXI_FIELD_LONG)
            AddLong(items, value, comment);
        else
            AddShort(items, value, comment);
        dxi_CBinTable::AdvanceOffset(offset, field.fieldClass);
    }
    dxi_CBinTable::AlignOffset(offset, entryAlign, true, items);
}

std::vector<dxi_CClassField> dxi_CStdFbClass::Fields() const {
    return {{DXI_FIELD_SHORT, static_cast<uint32_t>(m_lClassNumber),
             "  * Standard function block class number of : " + GetName()},
            {DXI_FIELD_SHORT, static_cast<uint32_t>(m_lNbInstances), "  * Number of instances"},
            {DXI_FIELD_LONG, GetOffset(), "  * Offset -> standard FB instance list"}};
}

void dxi_CStdFbClass::WriteEntryWithoutOffset(dri_CItemList& items, uint32_t& offset,
                                              uint32_t entryAlign) const {
    std::vector<dxi_CClassField> fields = Fields();
    fields.pop_back();
    WriteRecord(fields, false, items, offset, entryAlign);
}

void dxi_CStdFbClass::WriteListEndWithoutOffset(dri_CItemList& items, uint32_t& offset,
                                                uint32_t entryAlign) const {
    std::vector<dxi_CClassField> fields = Fields();
    fields.pop_back();
    WriteRecord(fields, true, items, offset, entryAlign);
}

std::vector<dxi_CClassField> dxi_CUserFbClass::Fields() const {
    return {{DXI_FIELD_LONG, m_ulNameOffset, "  * Offset -> user function block class name"},
            {DXI_FIELD_SHORT, static_cast<uint32_t>(m_lClassNumber),
             "  * User function block class number of : " + GetName()},
            {DXI_FIELD_SHORT, static_cast<uint32_t>(m_lNbInstances), "  * Number of instances"},
            // The whole offset: an instance list beyond 64K units stays found.
            {DXI_FIELD_LONG, GetOffset(), "  * Offset -> user FB instance list"}};
}

std::vector<dxi_CClassField> dxi_CSfcFbClass::Fields() const {
    return {{DXI_FIELD_SHORT, static_cast<uint32_t>(m_lClassNumber),
             "  * SFC function block class number of : " + GetName()},
            {DXI_FIELD_SHORT, static_cast<uint32_t>(m_lDynamicEvolutionFactor),
             "  * SFC class dynamic evolution factor"},
            {DXI_FIELD_SHORT, static_cast<uint32_t>(m_lNbInstances), "  * Number of instances"},
            {DXI_FIELD_SHORT, m_lIsEcc ? 1u : 0u,
             "  * Reserved 16 bits: (bit 0 = IsEcc, bits 1-15 = not used)"},
            {DXI_FIELD_LONG, GetOffset(), "  * Offset -> SFC FB instance list"}};
}

// ---- "__DEFUSF"

dxi_CDefUsfTable::dxi_CDefUsfTable()
    : dxi_CBinTable(DXI_KIND_DEFUSF), m_ulEntryAlign(DXI_EntryAlignment(AlignShort())) {}

void dxi_CDefUsfTable::SortByNumber() {
    const auto sort = [](const dxi_FunctionMap* map,
                         std::vector<const Dlk_CFunctionEntry*>& byNumber,
                         std::vector<std::string>& names) {
        byNumber.clear();
        names.clear();
        if (!map) return 0;
        for (const auto& [name, function] : *map) {
            PlaceAt(byNumber, function.m_lValue, &function);
            PlaceAt(names, function.m_lValue, name);
        }
        return static_cast<int32_t>(map->size());
    };
    m_lNbStandard = sort(m_pStandard, m_standardByNumber, m_standardNames);
    m_lNbUser = sort(m_pUser, m_userByNumber, m_userNames);
}

void dxi_CDefUsfTable::ComputeOffsets() {
    uint32_t offset = 0;
    for (int32_t k = 0; k < kDefUsfHeaderShorts; ++k) AdvanceOffset(offset, DXI_FIELD_SHORT);
    m_sStandardOffset = static_cast<uint16_t>(offset);
    for (int32_t k = 0; k <= m_lNbStandard; ++k) AdvanceOffset(offset, DXI_FIELD_SHORT);
    m_sUserOffset = static_cast<uint16_t>(offset);

    m_userNameOffsets.assign(m_userNames.size(), 0);
    if (m_lNbUser == 0) return;
    // One record for each number the user list holds, and its terminator.
    const uint32_t record =
        Aligned(AdvancedBy(0, {DXI_FIELD_SHORT, DXI_FIELD_SHORT}), m_ulEntryAlign);
    const auto records = static_cast<uint32_t>(m_userNames.size());  // numbers 1 to the highest
    uint32_t position = offset + records * record;
    for (size_t i = 1; i < m_userNames.size(); ++i) {
        m_userNameOffsets[i] = position;
        position =
            Aligned(position + static_cast<uint32_t>(m_userNames[i].size() + 1), AlignByte());
    }
}

void dxi_CDefUsfTable::AddItems() {
    dri_CItemList& items = NewItemList();
    AddNote(items, "****** __DEFUSF ******");
    AddShort(items, static_cast<uint32_t>(m_lNbStandard), "  * Number of used standard functions");
    AddShort(items, static_cast<uint32_t>(m_lNbUser), "  * Number of used user functions");
    AddShort(items, m_sStandardOffset, "  * Offset -> standard function list");
    AddShort(items, m_sUserOffset, "  * Offset -> user function list");

    for (size_t n = 0; n < m_standardByNumber.size(); ++n)
        if (const Dlk_CFunctionEntry* function = m_standardByNumber[n])
            AddShort(items, static_cast<uint32_t>(function->m_lValue),
                     "  * Standard function number of : " + m_standardNames[n]);
    AddShort(items, 0, DXI_TERMINATOR_NOTE);

    uint32_t offset = 0;
    for (size_t i = 1; i < m_userByNumber.size(); ++i) {
        const Dlk_CFunctionEntry* function = m_userByNumber[i];
        AddShort(items, function ? static_cast<uint32_t>(function->m_lValue) : 0,
                 "  * User function number of : " + m_userNames[i]);
        AddShort(items, m_userNameOffsets[i], "  * Offset -> user function name");
        offset = AdvancedBy(offset, {DXI_FIELD_SHORT, DXI_FIELD_SHORT});
        AlignOffset(offset, m_ulEntryAlign, true, items);
    }
    AddShort(items, 0, DXI_TERMINATOR_NOTE);
    AddShort(items, 0, DXI_TERMINATOR_NOTE);
    offset = AdvancedBy(offset, {DXI_FIELD_SHORT, DXI_FIELD_SHORT});
    AlignOffset(offset, m_ulEntryAlign, true, items);

    for (size_t i = 1; i < m_userNames.size(); ++i) {
        AddText(items, m_userNames[i], m_userNames[i].size() + 1);
        AddNote(items, "  * User function name : " + m_userNames[i]);
    }
}

int32_t dxi_CDefUsfTable::Create() {
    SortByNumber();
    ComputeOffsets();
    AddItems();
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---- "__DEFFBL"

dxi_CDefFblTable::dxi_CDefFblTable()
    : dxi_CBinTable(DXI_KIND_DEFFBL), m_ulEntryAlign(DXI_EntryAlignment(AlignLong())) {}

namespace dxi_class_tables {

// The instances of a class record added to its entry.
void AddInstances(dxi_CFbClassEntry& entry, const Dlk_CBlockType& record) {
    for (const auto& instance : record.m_instances)
        entry.AddVariable(static_cast<uint32_t>(instance->m_lOffset), instance->m_strName);
}

template <typename Entry>
Entry& NewEntry(const Dlk_CBlockType& record, int32_t number,
                std::vector<std::unique_ptr<dxi_CFbClassEntry>>& list,
                std::vector<dxi_CFbClassEntry*>& array) {
    auto entry = std::make_unique<Entry>(record.m_strName);
    entry->m_lClassNumber = number;
    entry->m_lNbInstances = static_cast<int32_t>(record.m_instances.size());
    Entry& made = *entry;
    PlaceAt<dxi_CFbClassEntry*>(array, number, entry.get());
    list.push_back(std::move(entry));
    return made;
}

// Instances are listed only for a class whose listing flag is 1.
constexpr int16_t kListInstances = 1;

}  // namespace dxi_class_tables

void dxi_CDefFblTable::MakeEntries() {
    m_standard.clear(), m_user.clear(), m_sfc.clear();
    m_standardByNumber.clear(), m_userByNumber.clear(), m_sfcByNumber.clear();
    const auto classes = [this](const dxi_BlockTypeMap* map, bool user) {
        if (!map) return;
        for (const auto& [name, record] : *map) {
            if (record->m_lFlag != 0) continue;  // kept out of the standard and user lists
            dxi_CFbClassEntry& entry =
                user ? static_cast<dxi_CFbClassEntry&>(NewEntry<dxi_CUserFbClass>(
                           *record, record->m_lNumber, m_user, m_userByNumber))
                     : NewEntry<dxi_CStdFbClass>(*record, record->m_lNumber, m_standard,
                                                 m_standardByNumber);
            if (record->m_sKind == kListInstances) AddInstances(entry, *record);
        }
    };
    classes(m_pStandard, false);
    classes(m_pUser, true);
    if (!m_pUser) return;
    for (const auto& [name, record] : *m_pUser) {
        if (record->m_lSecondFlag == 0) continue;
        auto& entry =
            NewEntry<dxi_CSfcFbClass>(*record, record->m_lSecondNumber, m_sfc, m_sfcByNumber);
        entry.m_lDynamicEvolutionFactor = record->m_lThird;
        entry.m_lIsEcc = record->m_lFurther1;
        AddInstances(entry, *record);
    }
}

void dxi_CDefFblTable::ComputeOffsets() {
    uint32_t offset = 0;
    for (int32_t k = 0; k < kDefFblHeaderShorts; ++k) AdvanceOffset(offset, DXI_FIELD_SHORT);
    const auto list = [this, &offset](const dxi_CFbClassRecord& blank, size_t entries) {
        const auto start = static_cast<uint16_t>(offset);
        offset += static_cast<uint32_t>(entries + 1) * blank.GetRecordUnits(m_ulEntryAlign);
        return start;
    };
    m_sStandardOffset = list(dxi_CStdFbClass(), m_standard.size());
    m_sUserOffset = list(dxi_CUserFbClass(), m_user.size());
    m_sSfcOffset = list(dxi_CSfcFbClass(), m_sfc.size());

    offset = Aligned(offset, AlignAddress());
    for (const EntryArray* array : {&m_standardByNumber, &m_userByNumber, &m_sfcByNumber})
        for (dxi_CFbClassEntry* entry : *array)
            if (entry) entry->SetOffset(offset);
    AdvanceOffset(offset, DXI_FIELD_ADDRESS);  // the terminator of the instance lists

    for (dxi_CFbClassEntry* entry : m_userByNumber) {
        if (!entry) continue;
        offset = Aligned(offset, AlignByte());
        static_cast<dxi_CUserFbClass*>(entry)->m_ulNameOffset = offset;
        offset += static_cast<uint32_t>(entry->GetName().size() + 1);
    }
}

int32_t dxi_CDefFblTable::Prepare() {
    MakeEntries();
    ComputeOffsets();
    return 0;
}

int32_t dxi_CDefFblTable::Create() {
    dri_CItemList& items = NewItemList();
    AddNote(items, "****** __DEFFBL ******");
    AddShort(items, static_cast<uint32_t>(m_standard.size()),
             "  * Number of used standard functions blocks classes");
    AddShort(items, static_cast<uint32_t>(m_user.size()),
             "  * Number of used user functions blocks classes");
    AddShort(items, m_sStandardOffset, "  * Offset -> standard function block class list");
    AddShort(items, m_sUserOffset, "  * Offset -> user function block class list");
    AddShort(items, static_cast<uint32_t>(m_sfc.size()),
             "  * Number of SFC functions blocks classes");
    AddShort(items, m_sSfcOffset, "  * Offset -> SFC function block class list");

    const auto list = [this, &items](const EntryArray& array, const dxi_CFbClassEntry& blank) {
        uint32_t offset = 0;
        for (const dxi_CFbClassEntry* entry : array)
            if (entry) entry->WriteEntry(items, offset, m_ulEntryAlign);
        blank.WriteListEnd(items, offset, m_ulEntryAlign);
    };
    list(m_standardByNumber, dxi_CStdFbClass());
    list(m_userByNumber, dxi_CUserFbClass());
    list(m_sfcByNumber, dxi_CSfcFbClass());

    for (const EntryArray* array : {&m_standardByNumber, &m_userByNumber, &m_sfcByNumber})
        for (const dxi_CFbClassEntry* entry : *array)
            if (entry) entry->AddAddressItems(items);
    DXI_AddTerminator(items);

    for (const dxi_CFbClassEntry* entry : m_userByNumber) {
        if (!entry) continue;
        AddText(items, entry->GetName(), entry->GetName().size() + 1);
        AddNote(items, "  * User FB name : " + entry->GetName());
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}
