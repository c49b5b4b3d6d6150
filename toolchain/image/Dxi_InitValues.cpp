#include "toolchain/image/Dxi_InitValues.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "toolchain/image/Dxi_ModuleHeader.h"

namespace dxi_init_values {

constexpr int32_t kAddressOnly = -1;
constexpr size_t kDirectoryFields = 23;

std::string Title(const std::string& name) { return "****** " + name + " ******"; }

// The entry alignment a table asks for, or the maximum alignment when the
// memory model wants every entry on it.
uint32_t InitEntryAlignment(int32_t natural) {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    if (!model) return static_cast<uint32_t>(natural);
    return static_cast<uint32_t>(model->GetStrictAlign() ? model->GetMaxAlign() : natural);
}

// The directory's fields: of which table, and which of its values.
enum class Value { ADDRESS, CONSTANTS, TOTAL };
struct DirectoryField {
    uint8_t kind;
    Value value;
};
constexpr std::array<DirectoryField, kDirectoryFields> kDirectory = {{
    {DXI_KIND_INIT_BOOL, Value::ADDRESS},      {DXI_KIND_INIT_SINT, Value::ADDRESS},
    {DXI_KIND_INIT_DINT, Value::ADDRESS},      {DXI_KIND_INIT_STRING, Value::ADDRESS},
    {DXI_KIND_INIT_MAXSTRING, Value::ADDRESS}, {DXI_KIND_INIT_BLOCK, Value::ADDRESS},
    {DXI_KIND_INIT_BOOL, Value::CONSTANTS},    {DXI_KIND_INIT_BOOL, Value::TOTAL},
    {DXI_KIND_INIT_SINT, Value::CONSTANTS},    {DXI_KIND_INIT_SINT, Value::TOTAL},
    {DXI_KIND_INIT_DINT, Value::CONSTANTS},    {DXI_KIND_INIT_DINT, Value::TOTAL},
    {DXI_KIND_INIT_STRING, Value::CONSTANTS},  {DXI_KIND_INIT_STRING, Value::TOTAL},
    {DXI_KIND_INIT_MAXSTRING, Value::TOTAL},   {DXI_KIND_INIT_BLOCK, Value::CONSTANTS},
    {DXI_KIND_INIT_BLOCK, Value::TOTAL},       {DXI_KIND_INIT_INT, Value::ADDRESS},
    {DXI_KIND_INIT_INT, Value::CONSTANTS},     {DXI_KIND_INIT_INT, Value::TOTAL},
    {DXI_KIND_INIT_LINT, Value::ADDRESS},      {DXI_KIND_INIT_LINT, Value::CONSTANTS},
    {DXI_KIND_INIT_LINT, Value::TOTAL},
}};

const char* TableName(uint8_t kind) {
    switch (kind) {
        case DXI_KIND_INIT_BOOL:
            return "__INIT_BOOL";
        case DXI_KIND_INIT_SINT:
            return "__INIT_SINT_USINT";
        case DXI_KIND_INIT_DINT:
            return "__INIT_DINT_UDINT_REAL_TIME_DATE";
        case DXI_KIND_INIT_STRING:
            return "__INIT_STRING";
        case DXI_KIND_INIT_MAXSTRING:
            return "__INIT_MAXSTRING";
        case DXI_KIND_INIT_BLOCK:
            return "__INIT_BLOCK";
        case DXI_KIND_INIT_INT:
            return "__INIT_INT_UINT";
        case DXI_KIND_INIT_LINT:
            return "__INIT_LINT_ULINT_LREAL";
        default:
            return "";
    }
}

std::string DirectoryComment(const DirectoryField& field) {
    const char* label = field.value == Value::ADDRESS     ? "  * Address of "
                        : field.value == Value::CONSTANTS ? "  * Cst. Nb. in "
                                                          : "  * Total Elt. in ";
    return label + std::string(TableName(field.kind));
}

// Where a table lies in its module and what it counts.
struct Placed {
    uint32_t address = 0;
    int32_t constants = 0;
    int32_t total = 0;
};

// The eight tables of the module that holds `directory`, walked from the
// module's header: a table's address is the sum of the sizes before it.
std::array<Placed, 256> PlaceTables(const dxi_CTableList& tables, const dxi_CBinTable* directory,
                                    int32_t moduleKind) {
    std::array<Placed, 256> placed{};
    const auto self = std::find_if(tables.begin(), tables.end(),
                                   [directory](const auto& t) { return t.get() == directory; });
    auto start = tables.begin();
    for (auto it = self; it != tables.begin();) {
        --it;
        if ((*it)->GetKind() == DXI_KIND_MODULE_HEADER) {
            start = it;
            break;
        }
    }
    // The header is created last: its size is the one it will report.
    const dxi_CBinTable* afterHeader = start + 1 < tables.end() ? (start + 1)->get() : nullptr;
    const bool header = start != tables.end() && (*start)->GetKind() == DXI_KIND_MODULE_HEADER;
    const size_t headerSize =
        header
            ? static_cast<size_t>(dxi_CModuleHeader::GetHeaderSize(moduleKind, tables, afterHeader))
            : 0;
    const auto unit = static_cast<size_t>(std::max(dxi_CBinTable::GetUnitFactor(), 1));
    size_t sum = 0;
    for (auto it = start; it != tables.end(); ++it) {
        dxi_CBinTable& table = **it;
        const uint8_t kind = table.GetKind();
        if (*TableName(kind)) {
            placed[kind].address = static_cast<uint32_t>(sum / unit);
            placed[kind].constants = table.CreateExtra3();
            placed[kind].total = table.CreateExtra2();
        }
        sum += header && it == start ? headerSize : table.GetSize();
        if (kind == DXI_KIND_INIT_LINT) break;
    }
    return placed;
}

}  // namespace dxi_init_values

using namespace dxi_init_values;

// ------------------------------------------------------------------ directory

size_t dxi_CInitVarTable::GetSize() const {
    const int32_t unit = std::max(GetUnitFactor(), 1);
    uint32_t units = static_cast<uint32_t>(kDirectoryFields * (GetLongNbBytes() / unit));
    if (const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel())
        if (model->GetMaxAlign() > 0 &&
            !DDM_IsAligned(units, static_cast<uint32_t>(model->GetMaxAlign())))
            DDM_AlignUp(units, static_cast<uint32_t>(model->GetMaxAlign()));
    return static_cast<size_t>(units) * static_cast<size_t>(unit);
}

int32_t dxi_CInitVarTable::CreateFromPair(const dxi_CTableList& tables, int32_t moduleKind) {
    const std::array<Placed, 256> placed = PlaceTables(tables, this, moduleKind);
    NewItemList();
    const std::string title = Title(m_lOnLine ? "__MDF_UPDINITVAR" : "__INITVAR");
    AddComment(title, static_cast<uint16_t>(title.size()), DXI_LISTING_COMMENT);
    for (const DirectoryField& field : kDirectory) {
        const Placed& p = placed[field.kind];
        const uint32_t value = field.value == Value::ADDRESS ? p.address
                               : field.value == Value::CONSTANTS
                                   ? static_cast<uint32_t>(p.constants)
                                   : static_cast<uint32_t>(p.total);
        AddValue(value, static_cast<uint16_t>(GetLongNbBytes()), DXI_TAG_LONG);
        const std::string comment = DirectoryComment(field);
        AddComment(comment, static_cast<uint16_t>(comment.size()), DXI_LISTING_COMMENT);
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ----------------------------------------------------------- the eight tables

void dxi_CInitTable::Begin(size_t constants, size_t total) {
    m_lConstants = static_cast<int32_t>(constants);
    m_lTotal = static_cast<int32_t>(total);
    m_ulOffset = 0;
    NewItemList();
    const std::string title = Title(m_strName);
    AddComment(title, static_cast<uint16_t>(title.size()), DXI_LISTING_COMMENT);
}

void dxi_CInitTable::AddAddress(uint32_t va, const std::string& comment) {
    AddValue(va, static_cast<uint16_t>(GetAddressNbBytes()), GetAddressItemTag());
    AdvanceOffset(m_ulOffset, DXI_FIELD_ADDRESS);
    AddComment(comment, static_cast<uint16_t>(comment.size()), DXI_LISTING_COMMENT);
}

void dxi_CInitTable::AddField(int32_t fieldClass, uint32_t low, uint32_t high,
                              const std::string& comment) {
    switch (fieldClass) {
        case DXI_FIELD_BYTE:
            AddValue(low & 0xFFu, 0, DXI_TAG_BYTE);
            break;
        case DXI_FIELD_SHORT:
            AddValue(low & 0xFFFFu, static_cast<uint16_t>(GetShortNbBytes()), DXI_TAG_SHORT);
            break;
        case DXI_FIELD_LONG:
            AddValue(low, static_cast<uint16_t>(GetLongNbBytes()), DXI_TAG_LONG);
            break;
        case DXI_FIELD_LONGLONG:
            AddLongLong(low, high, static_cast<uint16_t>(GetLongLongNbBytes()));
            break;
        default:
            return;
    }
    AdvanceOffset(m_ulOffset, fieldClass);
    AddComment(comment, static_cast<uint16_t>(comment.size()), DXI_LISTING_COMMENT);
}

void dxi_CInitTable::EndEntry() {
    if (m_ulAlign > 1) AlignOffset(m_ulOffset, m_ulAlign, true);
}

uint32_t dxi_CInitTable::AddressAlignment() {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    if (!model) return 0;
    return InitEntryAlignment(model->GetAddressSize() == 16 ? model->GetAlignShort()
                                                        : model->GetAlignLong());
}

uint32_t dxi_CInitTable::DintAlignment() {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    return model ? InitEntryAlignment(model->GetAlignLong()) : 0;
}

uint32_t dxi_CInitTable::LintAlignment() {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    return model ? InitEntryAlignment(model->GetAlignLongLong()) : 0;
}

int32_t dxi_CInitValueTable::CreateFromLists(const dxi_CInitEntryList& variables,
                                             const dxi_CInitEntryList& constants) {
    Begin(constants.size(), constants.size() + variables.size());
    for (const dxi_CInitEntryList* list : {&constants, &variables}) {
        for (const auto& entry : *list) {
            AddAddress(entry->GetVa(), Comment(entry->GetName()));
            if (entry->GetKind() == m_lFirstKind || entry->GetKind() == m_lSecondKind)
                AddField(m_lFieldClass, entry->GetLow(), entry->GetHigh(),
                         Comment(entry->GetText()));
            EndEntry();
        }
    }
    AddAddress(0, DXI_TERMINATOR_NOTE);
    AddField(m_lFieldClass, 0, 0, DXI_TERMINATOR_NOTE);
    EndEntry();
    Encode(DXI_SKIP_TEXTS);
    return 0;
}

dxi_CInitBoolTable::dxi_CInitBoolTable()
    : dxi_CInitValueTable(DXI_KIND_INIT_BOOL, "__INIT_BOOL", 0, kAddressOnly) {}

dxi_CInitSintTable::dxi_CInitSintTable()
    : dxi_CInitValueTable(DXI_KIND_INIT_SINT, "__INIT_SINT_USINT", AddressAlignment(),
                          DXI_FIELD_BYTE) {}

dxi_CInitIntTable::dxi_CInitIntTable()
    : dxi_CInitValueTable(DXI_KIND_INIT_INT, "__INIT_INT_UINT", AddressAlignment(),
                          DXI_FIELD_SHORT) {}

dxi_CInitDintTable::dxi_CInitDintTable()
    : dxi_CInitValueTable(DXI_KIND_INIT_DINT, "__INIT_DINT_UDINT_REAL_TIME_DATE", DintAlignment(),
                          DXI_FIELD_LONG, DXI_ENTRY_VALUE, DXI_ENTRY_REAL) {}

dxi_CInitLintTable::dxi_CInitLintTable()
    : dxi_CInitValueTable(DXI_KIND_INIT_LINT, "__INIT_LINT_ULINT_LREAL", LintAlignment(),
                          DXI_FIELD_LONGLONG, DXI_ENTRY_LONG, DXI_ENTRY_LREAL) {}

// ---------------------------------------------------------------------- STRING

dxi_CInitString::dxi_CInitString()
    : dxi_CInitTable(DXI_KIND_INIT_STRING, "__INIT_STRING", AddressAlignment()) {}

int32_t dxi_CInitString::CreateFromLists(const dxi_CInitEntryList& variables,
                                         const dxi_CInitEntryList& constants) {
    Begin(constants.size(), constants.size() + variables.size());
    m_strRefusedValue.clear();
    m_strRefusedName.clear();
    int32_t result = 0;
    std::vector<std::vector<uint8_t>> pool;
    for (const dxi_CInitEntryList* list : {&constants, &variables}) {
        for (const auto& entry : *list) {
            if (result != 0) break;
            uint8_t bytes[DXI_MAX_STRING_BYTES + 1] = {};
            int32_t count = 0;
            const int32_t converted = _ConvertString(entry->GetText().c_str(), bytes, count);
            pool.emplace_back(bytes, bytes + std::min(count, DXI_MAX_STRING_BYTES));
            AddAddress(entry->GetVa(), Comment(entry->GetName()));
            if (!converted)
                result = DXI_INIT_STRING_ESCAPE;
            else if (count == 0 || count > DXI_MAX_STRING_BYTES)
                result = DXI_INIT_STRING_REFUSED;
            if (result != 0) {
                m_strRefusedValue = entry->GetText();
                m_strRefusedName = entry->GetName();
            } else {
                AddField(DXI_FIELD_BYTE, static_cast<uint32_t>(count), 0,
                         Comment(entry->GetText()));
            }
            EndEntry();
        }
    }
    AddAddress(0, DXI_TERMINATOR_NOTE);
    AddField(DXI_FIELD_BYTE, 0, 0, DXI_TERMINATOR_NOTE);
    EndEntry();
    for (const std::vector<uint8_t>& value : pool) {
        for (uint8_t b : value) AddValue(b, 0, DXI_TAG_BYTE);
        AddValue(0, 0, DXI_TAG_BYTE);
        AddComment("  *", 3, DXI_LISTING_COMMENT);
    }
    Encode(DXI_WRITE_TEXTS);
    return result;
}

namespace dxi_init_values {

int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The bytes of a one-letter escape; 0 for a letter that is none.
int32_t EscapeBytes(char letter, uint8_t bytes[2]) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case '$':
            bytes[0] = '$';
            return 1;
        case '\'':
            bytes[0] = '\'';
            return 1;
        case 'L':
            bytes[0] = 0x0A;
            return 1;
        case 'N':
            bytes[0] = 0x0D, bytes[1] = 0x0A;
            return 2;
        case 'P':
            bytes[0] = 0x0C;
            return 1;
        case 'R':
            bytes[0] = 0x0D;
            return 1;
        case 'T':
            bytes[0] = 0x09;
            return 1;
        default:
            return 0;
    }
}

}  // namespace dxi_init_values

int32_t dxi_CInitString::_ConvertString(const char* in, uint8_t* out, int32_t& count) {
    count = 0;
    if (!out) {
        DXI_Trace("dxi_CInitString::_ConvertString: cst_out is null");
        return 0;
    }
    if (!in) {
        out[0] = 0;
        DXI_Trace("dxi_CInitString::_ConvertString : cst_in is null");
        return 0;
    }
    const auto fail = [&](const char* message) {
        out[count] = 0;
        DXI_Trace("%s", message);
        return 0;
    };
    for (const char* p = in; *p; ++p) {
        uint8_t bytes[2] = {static_cast<uint8_t>(*p), 0};
        int32_t n = 1;
        if (*p == '$') {
            const char next = p[1];
            if (!next) return fail("dxi_CInitString::_ConvertString : suiv is not exist");
            ++p;
            n = EscapeBytes(next, bytes);
            if (n == 0) {
                if (!IsHex(next))
                    return fail("dxi_CInitString::_ConvertString : suiv is not managed");
                const char second = p[1];
                if (!second) return fail("dxi_CInitString::_ConvertString : ** suiv is not exist");
                ++p;
                bytes[0] = static_cast<uint8_t>(
                    IsHex(second) ? HexValue(next) * 16 + HexValue(second) : HexValue(next));
                n = 1;
            }
        }
        for (int32_t k = 0; k < n; ++k) {
            if (count == DXI_MAX_STRING_BYTES) {
                // Longer than a STRING can be: counted as one byte more.
                out[count] = 0;
                count = DXI_MAX_STRING_BYTES + 1;
                return 1;
            }
            out[count++] = bytes[k];
        }
    }
    out[count] = 0;
    return 1;
}

// ------------------------------------------------------------ MAXSTRING, BLOCK

dxi_CInitMaxStringTable::dxi_CInitMaxStringTable()
    : dxi_CInitTable(DXI_KIND_INIT_MAXSTRING, "__INIT_MAXSTRING", DintAlignment()) {}

int32_t dxi_CInitMaxStringTable::CreateFromList(const dxi_CInitEntryList& entries) {
    Begin(0, entries.size());
    for (const auto& entry : entries) {
        const auto* maxLen = dynamic_cast<const dxi_CInitMaxLenEntry*>(entry.get());
        if (!maxLen) continue;
        AddAddress(maxLen->GetVa(), "  * VA of : " + maxLen->GetName());
        AddField(DXI_FIELD_LONG, maxLen->GetCount(), 0, "  * Number of elements");
        AddField(DXI_FIELD_BYTE, maxLen->GetMaxLength(), 0,
                 "  * Max length of : " + maxLen->GetName());
        EndEntry();
    }
    AddAddress(0, DXI_TERMINATOR_NOTE);
    AddField(DXI_FIELD_LONG, 0, 0, DXI_TERMINATOR_NOTE);
    AddField(DXI_FIELD_BYTE, 0, 0, DXI_TERMINATOR_NOTE);
    EndEntry();
    Encode(DXI_SKIP_TEXTS);
    return 0;
}

dxi_CInitBlockTable::dxi_CInitBlockTable()
    : dxi_CInitTable(DXI_KIND_INIT_BLOCK, "__INIT_BLOCK", 0) {}

int32_t dxi_CInitBlockTable::CreateFromList() {
    Begin(0, 0);
    AddAddress(0, DXI_TERMINATOR_NOTE);
    for (int k = 0; k < 3; ++k) AddField(DXI_FIELD_LONG, 0, 0, DXI_TERMINATOR_NOTE);
    Encode(DXI_SKIP_TEXTS);
    return 0;
}
