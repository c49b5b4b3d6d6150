/*
 * Makes the header that opens a module: names, check sums, sizes and offsets go into one set of
 * fields, which becomes either raw bytes or listing items. CreateHeader is the entry: it takes the
 * names and sizes from the table list, fills the fields and starts the encoding. The byte way
 * (EncodeWithoutList) and the item way (AddFieldItems) walk the same fields in the same order, so
 * a change to one has to be made in the other and in the size arithmetic of _HeaderSizeOf. Tables
 * are found by their place in the list, so the tables of a module have to stand in it, in order,
 * before its header is made.
 */
#include "toolchain/image/Dxi_ModuleHeader.h"

#include <algorithm>
#include <iterator>

#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "toolchain/linker/Dxi_Header.h"


namespace dxi_module_header {

// The characters of the target name field.
constexpr uint16_t kTargetNameField = 16;
// Header fields ahead of the name: the target name (characters) and twelve
// long values.
constexpr int32_t kLongFields = 12;
// "POU_" and the NUL around a POU module's name.
constexpr int32_t kPouNameExtra = 5;
// PouModuleSize works out the size of "__MAIN" from this count and does not ask the table, so the
// count has to follow the long fields that table holds.
constexpr int32_t kMainLongFields = 4;

struct ModuleName {
    int32_t kind;
    const char* name;  // field size: its length and the NUL
};
// Kinds with a fixed module name. DXI_MODULE_POU is not here because its name is built from the
// code table; both name methods test for it before they look here.
constexpr ModuleName kModuleNames[] = {
    {DXI_MODULE_CONFIGURATION, "RESCONF_MODULE"},
    {DXI_MODULE_RUV, "RUV_MODULE"},
    {DXI_MODULE_SYMBOLS, "SYMBOLS_MODULE"},
    {DXI_MODULE_UDAT, "UDAT_MODULE"},
    {DXI_MODULE_PROJECT_NETWORK, "NWCONFW_MODULE"},
    {DXI_MODULE_CONFIGURATION_NETWORK, "NWCONFC_MODULE"},
    {DXI_MODULE_CONSTANTS, "CONSTANTS_MODULE"},
    {DXI_MODULE_UPDATE, "MDFUPD_MODULE"},
    {DXI_MODULE_DOWNLOAD_ORDER, "DOWNLOAD_ORDER_MODULE"},
};

// Null for a kind without a fixed name; the callers then trace and go on with an empty name of
// size 0.
const ModuleName* FindModuleName(int32_t kind) {
    for (const ModuleName& m : kModuleNames)
        if (m.kind == kind) return &m;
    return nullptr;
}

// What the header calls its name, by module kind.
struct NameLabels {
    const char* offset;
    const char* name;
};
// Only the two network kinds have labels of their own; every other kind, a POU module too, is
// labelled as a resource.
NameLabels LabelsOf(int32_t kind) {
    if (kind == DXI_MODULE_PROJECT_NETWORK)
        return {"  * Offset -> project name", "  * Project name : "};
    if (kind == DXI_MODULE_CONFIGURATION_NETWORK)
        return {"  * Offset -> config name", "  * Config name : "};
    return {"  * Offset -> resource name", "  * Resource name : "};
}

}  // namespace dxi_module_header

// GetMade and _FromMadeBefore copy the whole arrays of values and offsets between a header and a
// dxi_CMadeHeader without a length check; equal counts keep those copies in bounds.
static_assert(dxi_CMadeHeader::kLongFields == dxi_module_header::kLongFields);

// The tables of a list are distinct, so the first place that holds `table`
// is its only one, wherever the look starts. The headers of a generator's
// modules are made in list order, and each asks several times for a table
// of its own module: the look starts where the last one of the thread found
// its table, so that a list of many modules is not walked once per module.
size_t dxi_module_header::PositionOf(const dxi_CTableList& tables, const dxi_CBinTable* table) {
    // Only a hint, shared by all lists the thread looks through: a place left by another list
    // costs time but cannot give a wrong answer, because the pointer is compared at each place.
    TOV_INITIAL_EXEC thread_local size_t lastFound = 0;
    const size_t count = tables.size();
    // A hint from a longer list may lie past the end of this one: 40 with 12 tables starts again
    // at 0.
    const size_t start = lastFound < count ? lastFound : 0;
    for (size_t k = start; k < count; ++k)
        if (tables[k].get() == table) return lastFound = k;
    // The tables ahead of the hint come last, so a look backwards in the list still finds its
    // table.
    for (size_t k = 0; k < start; ++k)
        if (tables[k].get() == table) return lastFound = k;
    // The list's size means "not found". TableAt turns it, and any place counted on from it, into
    // null, and the hint stays as it was.
    return count;
}

namespace dxi_module_header {

// Null past the end, so that callers may ask for the neighbours at + 1 to at + 3 without checking
// the length of the list.
const dxi_CBinTable* TableAt(const dxi_CTableList& tables, size_t position) {
    return position < tables.size() ? tables[position].get() : nullptr;
}

bool IsKind(const dxi_CBinTable* table, uint8_t kind) { return table && table->GetKind() == kind; }

// A missing table counts 0 bytes, so sums over neighbours need no test for null.
int32_t SizeOf(const dxi_CBinTable* table) {
    return table ? static_cast<int32_t>(table->GetSize()) : 0;
}

// The code table of a POU module: behind its "__MAIN", or behind the link
// table that follows it.
const dxi_CPouCodeTable* CodeTableOf(const dxi_CBinTable* main, const dxi_CTableList& tables) {
    const size_t at = PositionOf(tables, main);
    const dxi_CBinTable* table = TableAt(tables, at + 1);
    if (IsKind(table, DXI_KIND_LINK)) table = TableAt(tables, at + 2);
    // The cast gives null for a missing table as well as for one of another type, so callers have
    // a single case to test.
    return dynamic_cast<const dxi_CPouCodeTable*>(table);
}

const std::string& PouNameOf(const dxi_CBinTable* main, const dxi_CTableList& tables) {
    // Static because a reference is returned: the empty name has to outlive the call.
    static const std::string kNoName;
    const dxi_CPouCodeTable* code = CodeTableOf(main, tables);
    return code ? code->GetName() : kNoName;
}

// Bytes of a POU module behind its header: its "__MAIN" (four long fields,
// aligned), the table behind it and, behind a link table, the code table and
// the stepping table that may follow it.
int32_t PouModuleSize(const dxi_CBinTable* main, const dxi_CTableList& tables) {
    uint32_t units = 0;
    for (int32_t k = 0; k < kMainLongFields; ++k)
        dxi_CBinTable::AdvanceOffset(units, DXI_FIELD_LONG);
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    const auto maxAlign = static_cast<uint32_t>(model ? model->GetMaxAlign() : 0);
    // The tables behind "__MAIN" start on the maximum alignment, so its end is raised to it before
    // their sizes are added.
    if (!DDM_IsAligned(units, maxAlign)) DDM_AlignUp(units, maxAlign);
    const size_t at = PositionOf(tables, main);
    const dxi_CBinTable* t1 = TableAt(tables, at + 1);
    const dxi_CBinTable* t2 = TableAt(tables, at + 2);
    // The offset so far is in units and the table sizes are in bytes, hence the factor on the
    // first part only.
    int32_t size = static_cast<int32_t>(units) * dxi_CBinTable::GetUnitFactor() + SizeOf(t1);
    // With a link table in front, the order is link, code, stepping; without one, the code table
    // is t1 and t2 is what may follow it. For example 16 bytes of "__MAIN", a link table of 40,
    // code of 200 and stepping of 24 give 280.
    if (IsKind(t1, DXI_KIND_LINK)) {
        size += SizeOf(t2);
        // The module file holds the stepping table behind the code table too.
        const dxi_CBinTable* t3 = TableAt(tables, at + 3);
        // Any other kind at this place is left out of the module's size.
        if (IsKind(t3, DXI_KIND_STEPPING)) size += SizeOf(t3);
    } else if (IsKind(t2, DXI_KIND_STEPPING) || IsKind(t2, DXI_KIND_LINK)) {
        size += SizeOf(t2);
    }
    return size;
}

}  // namespace dxi_module_header

using namespace dxi_module_header;

std::string dxi_CModuleHeader::GetTargetName() { return dxi_CHeader::GetName(); }

std::string dxi_CModuleHeader::GetFormatVersionText() {
    return std::to_string(dxi_CHeader::GetFormatVersion());
}

// Takes an offset in bytes but returns units, so the caller has to scale the result. Without a
// memory model there is no padding.
int32_t dxi_CModuleHeader::GetAlignPadding(int32_t offsetBytes) {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    if (!model) return 0;
    return model->GetPadding(offsetBytes / GetUnitFactor(), model->GetMaxAlign());
}

std::string dxi_CModuleHeader::_PutModuleName(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                              const dxi_CTableList& tables) {
    if (moduleKind == DXI_MODULE_POU) return "POU_" + PouNameOf(firstTable, tables);
    if (const ModuleName* m = FindModuleName(moduleKind)) return m->name;
    DXI_TraceText("dxi_CHeader::_PutModuleName type not managed");
    return {};
}

// Has to agree with _PutModuleName: the length of the text given there and its NUL. For a POU
// named "Main" that is 4 + 5 = 9, the eight characters of "POU_Main" and the NUL. A kind without a
// name gives 0, with no room even for a NUL.
int32_t dxi_CModuleHeader::_GetSizeModuleName(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                              const dxi_CTableList& tables) {
    if (moduleKind == DXI_MODULE_POU)
        return static_cast<int32_t>(PouNameOf(firstTable, tables).size()) + kPouNameExtra;
    if (const ModuleName* m = FindModuleName(moduleKind))
        return static_cast<int32_t>(std::char_traits<char>::length(m->name)) + 1;
    DXI_TraceText("dxi_CHeader::_GetSizeModuleName type not managed");
    return 0;
}

// Needs no header made before, only the tables, since a POU module's name is read from them.
// Either offset pointer may be null when the caller does not want it.
int32_t dxi_CModuleHeader::GetHeaderSize(int32_t moduleKind, const dxi_CTableList& tables,
                                         const dxi_CBinTable* firstTable, int32_t* nameOffset,
                                         int32_t* moduleNameOffset) {
    return _HeaderSizeOf(_GetSizeModuleName(moduleKind, firstTable, tables), nameOffset,
                         moduleNameOffset);
}

// Offsets and size in bytes. With one-byte characters, four-byte longs, a maximum alignment of 4,
// the name "PLC" and "RUV_MODULE" (size 11): the name is at 16 + 48 = 64, the module name at 64 +
// 4 = 68, the end at 79, and one byte of padding makes 80. No padding is counted between fields,
// only behind the last.
int32_t dxi_CModuleHeader::_HeaderSizeOf(int32_t moduleNameSize, int32_t* nameOffset,
                                         int32_t* moduleNameOffset) {
    const int32_t c = GetByteNbBytes();
    const int32_t longBytes = GetLongNbBytes();
    const auto nameLength = static_cast<int32_t>(dxi_CHeader::GetModuleName().size());
    const int32_t name = kTargetNameField * c + kLongFields * longBytes;
    const int32_t moduleName = name + c * (nameLength + 1);
    const int32_t end = moduleName + c * moduleNameSize;
    if (nameOffset) *nameOffset = name;
    if (moduleNameOffset) *moduleNameOffset = moduleName;
    return end + c * GetAlignPadding(end);
}

int32_t dxi_CModuleHeader::GetNotHeaderSize(int32_t moduleKind, const dxi_CBinTable* firstTable,
                                            const dxi_CTableList& tables) {
    // The kinds are taken as one consecutive range. The POU kind is tested after this check, so
    // its value has to lie inside the range as well.
    if (moduleKind < DXI_MODULE_CONFIGURATION || moduleKind > DXI_MODULE_DOWNLOAD_ORDER) {
        DXI_TraceText("dxi_CHeader::GetNotHeaderSize type not managed");
        return 0;
    }
    if (moduleKind == DXI_MODULE_POU) return PouModuleSize(firstTable, tables);
    int32_t size = 0;
    // Counts every table up to the end of the list and does not stop at a following module header,
    // as the check sum does. A first table that is not in the list gives 0.
    for (size_t k = PositionOf(tables, firstTable); k < tables.size(); ++k)
        size += SizeOf(tables[k].get());
    return size;
}

namespace dxi_module_header {

// The listing comment of each long field, in header order; the name offset's
// is the kind's (LabelsOf).
constexpr const char* kValueNotes[kLongFields] = {
    "  * RDCC format version number",
    "  * Resource check sum",
    "  * Module check sum",
    "  * Module ID parameter",
    "  * Total size",
    "  * Size without __RDCC_MODULE_ID",
    nullptr,
    "  * Offset -> module name",
    "  * Offset -> beginning of the data block",
    "  * Compilation generation date",
    "  * Compilation version number",
    "  * User module version number",
};
// The place of the null entry in kValueNotes and of the name offset among the values in
// CreateHeader. A field put in ahead of it moves all three together.
constexpr size_t kNameOffsetField = 6;

void AddHeaderText(dri_CItemList& items, const std::string& text, uint16_t size, int32_t flag) {
    items.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, text, flag));
}

// The size is the text's length without a NUL, unlike the data texts of the header, whose sizes
// include one.
void AddHeaderNote(dri_CItemList& items, const std::string& text) {
    AddHeaderText(items, text, static_cast<uint16_t>(text.size()), DXI_LISTING_COMMENT);
}

}  // namespace dxi_module_header

void dxi_CModuleHeader::AddFieldItems(dri_CItemList& items, bool withComments) const {
    const Fields& f = m_fields;
    const NameLabels labels = LabelsOf(f.moduleKind);
    // With comments: the title, 12 longs with a note each, and three texts with a note each, 1 +
    // 24 + 6 = 31. Without: the title, 12 longs and three texts, 16. The title is added in both
    // cases.
    items.reserve(withComments ? 2 * kLongFields + 7 : kLongFields + 4);
    AddHeaderNote(items, "****** __RDCC_MODULE_ID ******");
    AddHeaderText(items, f.target, kTargetNameField, DXI_DATA_TEXT);
    if (withComments) AddHeaderNote(items, "  * Target Name : " + f.target);
    const auto longBytes = static_cast<uint16_t>(GetLongNbBytes());
    for (size_t k = 0; k < std::size(f.values); ++k) {
        items.push_back(std::make_unique<dri_CItemLong>(DXI_TAG_LONG, longBytes, f.values[k]));
        // The test also keeps the null entry of kValueNotes from being made into a std::string,
        // which is undefined.
        if (withComments)
            AddHeaderNote(items, k == kNameOffsetField ? labels.offset : kValueNotes[k]);
    }
    AddHeaderText(items, f.name, static_cast<uint16_t>(f.name.size() + 1), DXI_DATA_TEXT);
    if (withComments) AddHeaderNote(items, labels.name + f.name);
    AddHeaderText(items, f.moduleName, f.moduleNameSize, DXI_DATA_TEXT);
    if (withComments) AddHeaderNote(items, "  * Module name : " + f.moduleName);
}

// Takes over the bytes of a header made before and rewrites only the long values that differ.
// Equal texts and an equal module name size put every field at the same offset. The memory model
// is not compared, so the earlier header has to come from the same one. False changes nothing, and
// the caller then encodes in full.
bool dxi_CModuleHeader::_FromMadeBefore(const DDM_CMemoryModel& model) {
    const dxi_CMadeHeader& made = *m_pMadeBefore;
    const Fields& f = m_fields;
    if (made.target != f.target || made.name != f.name || made.moduleName != f.moduleName ||
        made.moduleNameSize != f.moduleNameSize)
        return false;
    const auto longBytes = static_cast<uint16_t>(GetLongNbBytes());
    // Checked for all offsets before anything is copied, so that no value can be written past the
    // end of the bytes.
    for (size_t at : made.longAt)
        if (at + longBytes > made.bytes.size()) return false;
    std::vector<uint8_t> bytes = made.bytes;
    for (size_t k = 0; k < std::size(f.values); ++k) {
        if (f.values[k] == made.values[k]) continue;
        dxi_CMemFile value(longBytes);
        dxi_CCode::EmitItemInto(dri_CItemLong(DXI_TAG_LONG, longBytes, f.values[k]),
                                DXI_WRITE_TEXTS, model, value);
        // Overwrites the value in place: with a 16-byte target name and four-byte longs, a new
        // module ID (value 3) replaces bytes 28 to 31.
        std::copy(value.GetBytes().begin(), value.GetBytes().end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(made.longAt[k]));
    }
    // The offsets are taken over too, so that this header can in turn be handed on through
    // GetMade.
    std::copy(std::begin(made.longAt), std::end(made.longAt), std::begin(m_longAt));
    NewItemList();
    SetEncoded(dxi_CMemFile::Written(std::move(bytes)), DXI_WRITE_TEXTS);
    return true;
}

bool dxi_CModuleHeader::GetMade(dxi_CMadeHeader& made) const {
    // Only the ways without a list record where the long values lie; after any other encoding
    // m_longAt would not describe the bytes, so nothing is given.
    if (!m_bMadeWithoutList) return false;
    const Fields& f = m_fields;
    made.target = f.target;
    made.name = f.name;
    made.moduleName = f.moduleName;
    made.moduleNameSize = f.moduleNameSize;
    std::copy(std::begin(f.values), std::end(f.values), std::begin(made.values));
    std::copy(std::begin(m_longAt), std::end(m_longAt), std::begin(made.longAt));
    made.bytes = GetBytes();
    return true;
}

// Encodes the fields straight to bytes in two passes: the first works out padding and total size,
// the second writes. False means that nothing was encoded and the item list has to be used.
bool dxi_CModuleHeader::EncodeWithoutList() {
    // Cleared first, so that an early return cannot leave GetMade offering the bytes of a former
    // encoding.
    m_bMadeWithoutList = false;
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    if (!model) return false;  // the list's encoding traces it
    if (m_pMadeBefore && _FromMadeBefore(*model)) {
        m_bMadeWithoutList = true;
        return true;
    }
    const Fields& f = m_fields;
    const int32_t unit = model->GetUnitSize();
    const auto longBytes = static_cast<uint16_t>(GetLongNbBytes());
    // The fields behind the title: the target name, the long fields, the
    // name and the module name; a text of `size` characters or a long value.
    struct Field {
        // Null marks a long field. The pointers lead into m_fields, which must not change until
        // the emission is done.
        const std::string* text;
        // Characters for a text but bytes for a long value, which is why the byte count below
        // scales only the texts by the unit.
        uint16_t size;
        uint32_t value;
        int32_t padding;  // the units the layout puts in front of it
    };
    Field fields[kLongFields + 3] = {};
    fields[0] = {&f.target, kTargetNameField, 0, 0};
    for (int32_t k = 0; k < kLongFields; ++k) fields[1 + k] = {nullptr, longBytes, f.values[k], 0};
    fields[kLongFields + 1] = {&f.name, static_cast<uint16_t>(f.name.size() + 1), 0, 0};
    fields[kLongFields + 2] = {&f.moduleName, f.moduleNameSize, 0, 0};

    // The layout: each field on its alignment behind the one before (the
    // first at 0), the last one's end raised to the maximum alignment.
    int32_t units = 0;
    size_t bytes = 0;
    for (Field& field : fields) {
        const bool text = field.text != nullptr;
        const int32_t alignment = text ? model->GetAlignByte() : model->GetAlignLong();
        // The target name fills 16 units, so the first long needs no padding for any alignment
        // that divides 16; _HeaderSizeOf relies on there being none.
        if (&field != &fields[0]) field.padding = model->GetPadding(units, alignment);
        units += field.padding + (text ? field.size : model->GetNbBytes(DDM_CLASS_LONG) / unit);
        bytes += static_cast<size_t>(field.padding * unit) +
                 (text ? static_cast<size_t>(unit) * field.size : field.size);
    }
    const int32_t endPadding = model->GetPadding(units, model->GetMaxAlign());
    bytes += static_cast<size_t>(endPadding * unit);

    // The emission: pad bytes, then each field's bytes as its item gives them.
    dxi_CMemFile file(bytes);
    const auto pad = [&file, unit](int32_t padding) {
        dxi_CCode::_WriteCodeInfoNum64(0, static_cast<size_t>(padding * unit), file);
    };
    size_t longs = 0;
    for (const Field& field : fields) {
        pad(field.padding);
        if (field.text) {
            dxi_CCode::EmitItemInto(
                dri_CItemText(DXI_TAG_TEXT, field.size, *field.text, DXI_DATA_TEXT),
                DXI_WRITE_TEXTS, *model, file);
        } else {
            // Taken behind the padding and ahead of the value, so it is the exact place
            // _FromMadeBefore may overwrite later.
            m_longAt[longs++] = file.GetPosition();
            dxi_CCode::EmitItemInto(dri_CItemLong(DXI_TAG_LONG, field.size, field.value),
                                    DXI_WRITE_TEXTS, *model, file);
        }
    }
    pad(endPadding);
    NewItemList();
    SetEncoded(std::move(file), DXI_WRITE_TEXTS);
    m_bMadeWithoutList = true;
    return true;
}

// Returns the size of the whole module in bytes, header included, whereas the sizes and offsets
// stored in the fields are in units. Unless the check sum is known beforehand, the module's tables
// have to be encoded already, because their bytes are summed here.
int32_t dxi_CModuleHeader::CreateHeader(uint32_t moduleId, int32_t moduleKind,
                                        const dxi_CTableList& tables,
                                        const dxi_CBinTable* firstTable) {
    const auto unit = static_cast<uint32_t>(GetUnitFactor());
    Fields& f = m_fields;
    f.moduleKind = moduleKind;
    f.target = GetTargetName();
    const uint32_t moduleCheckSum = m_bCheckSumKnown
                                        ? m_ulKnownCheckSum
                                        : dxi_CModuleCheckSum(tables, firstTable).Compute();
    // A POU module's names come from its code table, found once for them.
    if (moduleKind == DXI_MODULE_POU) {
        const std::string& pouName = PouNameOf(firstTable, tables);
        f.moduleName = "POU_" + pouName;
        f.moduleNameSize = static_cast<uint16_t>(pouName.size() + kPouNameExtra);
    } else {
        f.moduleName = _PutModuleName(moduleKind, firstTable, tables);
        f.moduleNameSize =
            static_cast<uint16_t>(_GetSizeModuleName(moduleKind, firstTable, tables));
    }
    int32_t nameOffset = 0;
    int32_t moduleNameOffset = 0;
    // Needs the module name size set just above; the offsets it gives go into the values below.
    const int32_t headerSize = _HeaderSizeOf(f.moduleNameSize, &nameOffset, &moduleNameOffset);
    const int32_t notHeaderSize = GetNotHeaderSize(moduleKind, firstTable, tables);
    // The order is the file format and has to match kValueNotes. With a header of 80 bytes, 280
    // bytes behind it and a unit of 1, the total is 360, the size without the header 280, and the
    // data block begins at 80.
    const uint32_t values[kLongFields] = {
        static_cast<uint32_t>(dxi_CHeader::GetFormatVersion()),
        GetResourceCheckSum(),
        moduleCheckSum,
        moduleId,
        static_cast<uint32_t>(headerSize + notHeaderSize) / unit,
        static_cast<uint32_t>(notHeaderSize) / unit,
        static_cast<uint32_t>(nameOffset) / unit,
        static_cast<uint32_t>(moduleNameOffset) / unit,
        static_cast<uint32_t>(headerSize) / unit,
        static_cast<uint32_t>(dxi_CHeader::GetCompilationDate()),
        static_cast<uint32_t>(dxi_CHeader::GetCompilationVersion()),
        static_cast<uint32_t>(dxi_CHeader::GetUserModuleVersion()),
    };
    static_assert(std::size(values) == std::size(decltype(Fields::values){}));
    std::copy(std::begin(values), std::end(values), std::begin(f.values));
    f.name = dxi_CHeader::GetModuleName();

    m_bMadeWithoutList = false;
    EncodeFields();
    // An earlier header serves one encoding only; the next CreateHeader encodes in full unless it
    // is given another.
    m_pMadeBefore = nullptr;
    m_headerSize = static_cast<size_t>(headerSize);
    return headerSize + notHeaderSize;
}

uint32_t dxi_CModuleCheckSum::Compute() {
    Reset();
    // The first table has to be the one behind the module's header: starting at the header itself
    // would end the loop at once.
    for (size_t k = PositionOf(m_tables, m_pFirst); k < m_tables.size(); ++k) {
        const dxi_CBinTable& table = *m_tables[k];
        // The next header begins another module, whose bytes do not belong to this sum.
        if (table.GetKind() == DXI_KIND_MODULE_HEADER) break;
        Accumulate(table.GetBytes().data(), table.GetBytes().size());
    }
    return GetValue();
}
