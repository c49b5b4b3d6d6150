#include "toolchain/image/Dxi_CodeModuleTables.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "toolchain/codegen/Gcob_TicTable.h"
#include "toolchain/image/Dxi_KeptTables.h"
#include "toolchain/image/Dxi_PouCodeTable.h"

bool dxi_CSteppingTable::s_bCommented = false;

namespace dxi_code_module {

// Long fields of a code module's "__MAIN".
constexpr int32_t kCodeMainLongFields = 4;

const DDM_CMemoryModel* Model() { return dxi_CEncode::GetMemoryModel(); }

std::unique_ptr<dri_CItem> NewCodeComment(const std::string& text) {
    return dri_Inserted(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(text.size()), text,
                                                        DXI_LISTING_COMMENT));
}

dxi_CBinTable* CodeTableAt(const dxi_CTableList& tables, size_t position) {
    return position < tables.size() ? tables[position].get() : nullptr;
}

uint32_t UnitsOf(const dxi_CBinTable* table) {
    const auto size = static_cast<uint32_t>(table ? table->GetSize() : 0);
    return size / static_cast<uint32_t>(dxi_CBinTable::GetUnitFactor());
}

bool IsCodeKind(const dxi_CBinTable* table, uint8_t kind) { return table && table->GetKind() == kind; }

bool IsComment(const dri_CItem& item) {
    return item.GetTag() == DXI_TAG_TEXT && dxi_CCode::TextFlagOf(item) == DXI_LISTING_COMMENT;
}
bool IsPad(const dri_CItem& item) {
    return item.GetTag() == DXI_TAG_BYTE || item.GetTag() == DXI_TAG_PAD;
}

uint32_t TicCodeOf(const dri_CItem& item) {
    return item.GetTag() == DXI_TAG_SHORT ? item.GetShort() : item.GetLong();
}

// The comments of each stepping point, walking from the last item back to
// the title: the TIC code behind the point's last item (its pad bytes
// included), then the reserved value, the number of operands and the
// offset of the point in the code, each right behind its value.
void CommentSteppingPoints(dri_CItemList& items) {
    static const char* const kBeforeCode[] = {"  * Reserved", "  * Number of operands",
                                              "  * Offset of the stepping in TIC code"};
    // The list is made again from its end, comments in place, and turned
    // round: inserting each comment would move the rest of the list.
    dri_CItemList reversed;
    reversed.reserve(items.size() * 2);
    auto at = static_cast<std::ptrdiff_t>(items.size()) - 1;
    while (at >= 0 && !IsComment(*items[at])) {
        std::ptrdiff_t code = at;
        while (code >= 0 && IsPad(*items[code])) --code;
        if (code < 0 || IsComment(*items[code])) break;
        reversed.push_back(NewCodeComment("  * Tic Code = " + cls_gcob0tic::GetName(TicCodeOf(*items[code]))));
        for (; at >= code; --at) reversed.push_back(std::move(items[at]));
        for (const char* label : kBeforeCode) {
            if (at < 0 || IsComment(*items[at]) || IsPad(*items[at])) break;
            reversed.push_back(NewCodeComment(label));
            reversed.push_back(std::move(items[at--]));
        }
    }
    for (; at >= 0; --at) reversed.push_back(std::move(items[at]));
    items.assign(std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend()));
}

}  // namespace dxi_code_module

using namespace dxi_code_module;

namespace dxi_fields {

void AddNote(dri_CItemList& items, const std::string& text) { items.push_back(NewCodeComment(text)); }

void AddText(dri_CItemList& items, const std::string& text, size_t chars) {
    items.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(chars),
                                                    text, DXI_DATA_TEXT));
}

dri_CItem* AddShort(dri_CItemList& items, uint32_t value, const std::string& comment) {
    items.push_back(std::make_unique<dri_CItemShort>(
        DXI_TAG_SHORT, static_cast<uint16_t>(dxi_CBinTable::GetShortNbBytes()),
        static_cast<uint16_t>(value)));
    dri_CItem* item = items.back().get();
    AddNote(items, comment);
    return item;
}

dri_CItem* AddLong(dri_CItemList& items, uint32_t value, const std::string& comment) {
    items.push_back(std::make_unique<dri_CItemLong>(
        DXI_TAG_LONG, static_cast<uint16_t>(dxi_CBinTable::GetLongNbBytes()), value));
    dri_CItem* item = items.back().get();
    AddNote(items, comment);
    return item;
}

uint32_t Aligned(uint32_t offset, uint32_t alignment) {
    if (!DDM_IsAligned(offset, alignment)) DDM_AlignUp(offset, alignment);
    return offset;
}

uint32_t AlignShort() { return Model() ? static_cast<uint32_t>(Model()->GetAlignShort()) : 1; }
uint32_t AlignLong() { return Model() ? static_cast<uint32_t>(Model()->GetAlignLong()) : 1; }
uint32_t AlignByte() { return Model() ? static_cast<uint32_t>(Model()->GetAlignByte()) : 1; }

}  // namespace dxi_fields

using namespace dxi_fields;

uint32_t DXI_EntryAlignment(uint32_t usual) {
    if (Model() && Model()->GetAlignEntries() != 0)
        return static_cast<uint32_t>(Model()->GetMaxAlign());
    return usual;
}

dxi_CDwlOrderInfoTable::dxi_CDwlOrderInfoTable()
    : dxi_CFieldTable(DXI_KIND_DWL_ORDER), m_ulEntryAlign(DXI_EntryAlignment(AlignShort())) {}

int32_t dxi_CDwlOrderInfoTable::CreateFromList(const dxi_CDwlOrderList& files) {
    m_pFiles = &files;
    EncodeFields();
    // A listed table lists its own list: it keeps no reference to `files`.
    if (IsListed()) m_pFiles = nullptr;
    return 0;
}

void dxi_CDwlOrderInfoTable::AddFieldItems(dri_CItemList& items, bool withComments) const {
    static const dxi_CDwlOrderList kNoFiles;
    const dxi_CDwlOrderList& files = m_pFiles ? *m_pFiles : kNoFiles;
    // A short field, behind its comment when the list keeps them.
    const auto addShort = [&items, withComments](uint32_t value, const auto& comment) {
        if (withComments) return AddShort(items, value, comment());
        items.push_back(std::make_unique<dri_CItemShort>(
            DXI_TAG_SHORT, static_cast<uint16_t>(dxi_CBinTable::GetShortNbBytes()),
            static_cast<uint16_t>(value)));
        return items.back().get();
    };
    items.reserve(1 + (withComments ? 6 : 3) * files.size());
    AddNote(items, "****** __DWL_ORDER_INFO ******");
    addShort(static_cast<uint32_t>(files.size()), [] { return "  * Number of files"; });
    uint32_t offset = 0;
    AdvanceOffset(offset, DXI_FIELD_SHORT);
    AdvanceOffset(offset, DXI_FIELD_SHORT);
    // The definitions start where a long field behind the two shorts would.
    const uint32_t first = files.empty() ? 0 : Aligned(offset, AlignLong());
    addShort(first, [] { return "  * Offset to the file definition"; });
    AlignOffset(offset, AlignLong(), true, items);

    std::vector<dri_CItem*> nameOffsets;
    nameOffsets.reserve(files.size());
    uint32_t definitions = 0;
    for (const dxi_CDwlOrderFile& file : files) {
        nameOffsets.push_back(
            addShort(0, [&file] { return "  * Offset to the file name -> " + file.name; }));
        addShort(static_cast<uint32_t>(file.order), [] { return "  * Order of the file"; });
        AdvanceOffset(definitions, DXI_FIELD_SHORT);
        AdvanceOffset(definitions, DXI_FIELD_SHORT);
        AlignOffset(definitions, m_ulEntryAlign, true, items);
    }

    uint32_t position = definitions + first;
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string& name = files[k].name;
        nameOffsets[k]->SetShort(static_cast<uint16_t>(position));
        AddText(items, name, name.size() + 1);
        if (withComments) AddNote(items, "  * " + name);
        position += static_cast<uint32_t>(name.size() + 1);
    }
}

bool dxi_CDwlOrderInfoTable::EncodeWithoutList() {
    if (!Model()) return false;  // the list's encoding traces it
    static const dxi_CDwlOrderList kNoFiles;
    const dxi_CDwlOrderList& files = m_pFiles ? *m_pFiles : kNoFiles;
    // Everything the bytes are made from: the model and the generation
    // sizes, the entry alignment, and each file's order and name.
    std::string whole = "__DWL_ORDER_INFO";
    whole += dxi_kept_tables::ModuleOpening(0, false);
    const auto put = [&whole](const auto value) {
        whole.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(m_ulEntryAlign);
    put(files.size());
    for (const dxi_CDwlOrderFile& file : files) {
        put(file.order);
        put(file.name.size());
        whole += file.name;
    }
    std::vector<uint8_t> bytes;
    if (dxi_kept_tables::FindWhole(whole, bytes)) {
        NewItemList();
        SetEncoded(dxi_CMemFile::Written(std::move(bytes)), DXI_WRITE_TEXTS);
        return true;
    }
    AddFieldItems(NewItemList(), false);
    Encode(DXI_WRITE_TEXTS);
    dxi_kept_tables::KeepWhole(std::move(whole), GetBytes());
    return true;
}

void dxi_CCodeMainTable::AddFieldItems(dri_CItemList& items, bool withComments) const {
    static_assert(sizeof m_values / sizeof m_values[0] == kCodeMainLongFields);
    items.reserve(withComments ? 2 * kCodeMainLongFields + 1 : kCodeMainLongFields + 1);
    AddNote(items, "****** __MAIN ******");
    const std::string prefix = "  * Address of __" + m_strPouName;
    const std::string notes[kCodeMainLongFields] = {prefix + "_LINK", prefix + "_CODE",
                                                m_bStepping ? prefix + "_STEPPING" : "  * Reserved",
                                                prefix + "_REL_LINK"};
    for (int32_t k = 0; k < kCodeMainLongFields; ++k) {
        if (withComments) {
            AddLong(items, m_values[k], notes[k]);
            continue;
        }
        items.push_back(std::make_unique<dri_CItemLong>(
            DXI_TAG_LONG, static_cast<uint16_t>(GetLongNbBytes()), m_values[k]));
    }
}

uint32_t dxi_CCodeMainTable::GetMainUnits() {
    uint32_t units = 0;
    for (int32_t k = 0; k < kCodeMainLongFields; ++k) AdvanceOffset(units, DXI_FIELD_LONG);
    return Model() ? Aligned(units, static_cast<uint32_t>(Model()->GetMaxAlign())) : units;
}

int32_t dxi_CCodeMainTable::CreateInModule(dxi_CTableList& tables, dxi_CBinTable* /*table*/,
                                           dxi_CBinTable* /*header*/, size_t position) {
    const dxi_CBinTable* link = CodeTableAt(tables, position + 1);
    const bool hasLink = IsCodeKind(link, DXI_KIND_LINK);
    const auto* linkTable = dynamic_cast<const dxi_CLinkTable*>(link);
    const bool relative = linkTable && hasLink && linkTable->GetRelativeLink() == 1;
    // A relative link table goes behind the code table.
    if (relative && position + 2 < tables.size())
        std::swap(tables[position + 1], tables[position + 2]);

    const size_t codeAt = hasLink && !relative ? position + 2 : position + 1;
    const dxi_CBinTable* code = CodeTableAt(tables, codeAt);
    const auto* pouCode = dynamic_cast<const dxi_CPouCodeTable*>(code);
    m_strPouName = pouCode ? pouCode->GetName() : std::string();

    const auto unit = static_cast<uint32_t>(GetUnitFactor());
    const auto header =
        static_cast<uint32_t>(dxi_CModuleHeader::GetHeaderSize(DXI_MODULE_POU, tables, this));
    const uint32_t base = GetMainUnits() + header / unit;

    // The link, code, stepping (or reserved) and relative link addresses.
    uint32_t* const values = m_values;
    std::fill(values, values + kCodeMainLongFields, 0);
    values[1] = base;
    m_bStepping = false;
    if (relative) {
        values[3] = base + UnitsOf(code);
    } else if (hasLink) {
        values[0] = base;
        values[1] = base + UnitsOf(link);
    } else if (IsCodeKind(CodeTableAt(tables, codeAt + 1), DXI_KIND_STEPPING)) {
        values[2] = base + UnitsOf(code);
        m_bStepping = true;
    }

    EncodeFields();
    return 0;
}

int32_t dxi_CLinkTable::CreateFromObject(dri_CItemList& links, const std::string& pouName) {
    const std::string title =
        "****** __" + pouName + (m_lRelativeLink == 1 ? "_REL_LINK" : "_LINK") + " ******";
    links.insert(links.begin(), NewCodeComment(title));
    AttachItems(links);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

int32_t dxi_CSteppingTable::CreateFromList(dri_CItemList& steps) {
    steps.insert(steps.begin(), NewCodeComment("****** __" + m_strPouName + "_STEPPING ******"));
    if (s_bCommented) CommentSteppingPoints(steps);
    AttachItems(steps);
    Encode(DXI_SKIP_TEXTS);
    return 0;
}
