#include "toolchain/image/Dxi_ResDefLists.h"

#include <algorithm>

using namespace dxi_res_def;

namespace dxi_res_def_lists {

// "__DEFRES": the offset to the extended OEM parameters, and the first OEM
// parameter, behind six shorts and a long with their comments.
constexpr size_t kOemOffsetItem = 11;
constexpr size_t kFirstOemItem = 15;
constexpr uint32_t kDefResShorts = 6;

// "__DEFFCNV": values ahead of the names besides two per function.
constexpr uint32_t kFcnvFixedValues = 4;

// "__KVB": the items ahead of the driver definitions (title, two values
// and their comments) and of one driver definition.
constexpr size_t kKvbHead = 5;
constexpr size_t kKvbDriverItems = 6;
constexpr std::string_view kKvbConsumptionEnd = "KVB_C ****** ";
// A STRING default value's maximum length, this many items ahead of the
// comment after the value.
constexpr size_t kMaxLengthBack = 5;
constexpr uint16_t kOemTextSize = 16;

// "__DEFIO": value/comment pairs behind the title, the first ones offsets
// inside the I/O tables; the OEM texts start behind them, in three tables.
constexpr size_t kIoPairs = 8;
constexpr size_t kIoOffsets = 4;
constexpr size_t kIoOemStart = 2 * kIoPairs + 2;
constexpr int kIoOemTables = 3;

// "__DEFHIE": the title and ten header items; the number of functions and
// function blocks; the header as six shorts; the list of one POU entry.
constexpr size_t kHieHeadItems = 11;
constexpr size_t kHieFunctionsItem = 9;
constexpr int kHieHeadShorts = 6;
constexpr size_t kHieOneEntry = 16;

// An entry of "__DEFHIE" or "__DEFPROG": two values and a comment.
constexpr size_t kEntryItems = 3;

bool IsConsumptionTitle(const dri_CItem& item) {
    return IsTitle(item) && item.TextRef().ends_with(kKvbConsumptionEnd);
}

// Entries of two values and a comment from `first` on: each comment a
// listing comment, followed by `padding` units of pads.
void FrameEntries(dri_CItemList& items, size_t first, uint32_t padding) {
    // The list is made again with the pads in place: inserting them one
    // entry after the other would move the rest of the list each time.
    dri_CItemList framed;
    framed.reserve(items.size());
    size_t at = 0;
    for (; at < first && at < items.size(); ++at) framed.push_back(std::move(items[at]));
    for (; at + kEntryItems - 1 < items.size(); at += kEntryItems) {
        MakeComment(items, at + kEntryItems - 1);
        for (size_t k = 0; k < kEntryItems; ++k) framed.push_back(std::move(items[at + k]));
        AppendPads(framed, padding);
    }
    for (; at < items.size(); ++at) framed.push_back(std::move(items[at]));
    items = std::move(framed);
}

// The entry padding: units that raise an entry of the two fields, counted
// from 0, to the alignment.
uint32_t EntryPadding(int32_t firstField, uint32_t alignment) {
    uint32_t offset = 0;
    dxi_CBinTable::AdvanceOffset(offset, firstField);
    dxi_CBinTable::AdvanceOffset(offset, DXI_FIELD_SHORT);
    return PaddingTo(offset, alignment);
}

}  // namespace dxi_res_def_lists

using namespace dxi_res_def_lists;

// ---------------------------------------------------------------- __DEFRES

int32_t dxi_CDefResTable::CreateFromList(dri_CItemList& items) {
    TitleList(items, "__DEFRES");
    if (items.size() > kFirstOemItem) {
        SetItemValue(*items[kOemOffsetItem], RawLong() + kDefResShorts * RawShort());
        dxi_COemTextConverter::Convert(items, kFirstOemItem);
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __DEFFCNV

int32_t dxi_CDefFcnvTable::CreateFromList(dri_CItemList& items) {
    TitleList(items, "__DEFFCNV");
    const uint32_t functions = items.size() > 1 ? ItemValue(*items[1]) : 0;
    const uint32_t values = 2 * functions + kFcnvFixedValues;
    size_t at = 1;
    for (uint32_t counted = 0; counted < values && at < items.size();) {
        if (IsText(*items[at++])) continue;
        ++counted;
        if (at < items.size() && IsText(*items[at])) MakeComment(items, at++);
        if (at < items.size() && IsPadByte(*items[at])) {
            while (at < items.size() && IsPadByte(*items[at])) ++at;
            if (at < items.size() && IsText(*items[at])) MakeComment(items, at++);
        }
    }
    // The names, each a data text followed by its comment.
    for (; at + 1 < items.size(); at += 2) MakeComment(items, at + 1);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __KVB

int32_t dxi_CKvbTable::CreateFromList(dri_CItemList& items) {
    AttachItems(items);
    const uint32_t drivers = items.size() > 1 ? ItemValue(*items[1]) : 0;
    size_t at = kKvbHead;
    for (uint32_t d = 0; d < drivers && at < items.size(); ++d) {
        at += kKvbDriverItems;
        if (at < items.size() && IsPadByte(*items[at])) {
            while (at < items.size() && IsPadByte(*items[at])) ++at;
            ++at;  // the blank comment
        }
    }
    for (uint32_t d = 0; d < drivers && at < items.size(); ++d, at += 2)
        MakeDataText(items, at, static_cast<uint16_t>(items[at]->TextRef().size() + 1));
    ++at;

    // The production tables, then from the first consumption table on. A
    // text is decided by the item after it, which goes with it when it
    // decided something (a text that decides nothing is looked at itself).
    bool inside = false;
    while (at < items.size()) {
        const size_t text = at++;
        if (!IsText(*items[text]) || items[text]->TextRef().empty()) continue;
        if (IsConsumptionTitle(*items[text])) {
            inside = true;
            continue;
        }
        if (at >= items.size()) break;
        const dri_CItem& after = *items[at];
        if (TextStartsWith(after, "  * OEM")) {
            MakeDataText(items, text, kOemTextSize);
        } else if (!inside && IsConsumptionTitle(after)) {
            inside = true;
        } else if (inside && TextStartsWith(after, "  * Default") && at >= kMaxLengthBack) {
            const uint32_t maxLength = ItemValue(*items[at - kMaxLengthBack]) & 0xFF;
            MakeDataText(items, text, static_cast<uint16_t>(maxLength + 1));
        } else {
            continue;
        }
        ++at;
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __DEFIO

void dxi_CDefIoTable::SetIoData(dri_CItemList& items) {
    AttachItems(items);
    if (items.empty()) return;
    m_ulSize = static_cast<size_t>(ItemValue(*items.back())) * static_cast<size_t>(GetUnitFactor());
    items.pop_back();
}

int32_t dxi_CDefIoTable::CreateFromValue(uint32_t address) {
    dri_CItemList* items = GetItems();
    if (!items || items->empty()) return -1;
    dxi_CCode::RemoveSkippedItems(*items);
    const uint32_t units = address / static_cast<uint32_t>(GetUnitFactor());
    for (size_t pair = 0; pair < kIoOffsets; ++pair) {
        const size_t at = 1 + 2 * pair;
        if (at >= items->size()) break;
        // An offset inside the I/O tables becomes an address in the module.
        const uint32_t offset = ItemValue(*(*items)[at]);
        if (offset != 0) SetItemValue(*(*items)[at], offset + units);
    }
    if (items->size() >= kIoOemStart) {
        size_t at = kIoOemStart;
        for (int table = 0; table < kIoOemTables; ++table)
            at = dxi_COemTextConverter::Convert(*items, at);
    }
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __DEFHIE

dxi_CDefHieTable::dxi_CDefHieTable()
    : dxi_CResDefTable(DXI_KIND_DEFHIE), m_ulEntryAlign(EntryAlignment(AddressAlignment())) {}

int32_t dxi_CDefHieTable::CreateFromList(dri_CItemList& items) {
    TitleList(items, "__DEFHIE");
    if (items.size() > kHieFunctionsItem)
        m_usNbFunctions = static_cast<uint16_t>(ItemValue(*items[kHieFunctionsItem]));

    // The first POU entry follows six shorts, on an address field.
    uint32_t offset = 0;
    for (int k = 0; k < kHieHeadShorts; ++k) AdvanceOffset(offset, DXI_FIELD_SHORT);
    const uint32_t first = FieldStart(offset, DXI_FIELD_ADDRESS);
    const size_t at = std::min(kHieHeadItems, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at),
                 NewComment("  * Offset -> beginning of hierarchy definition"));
    items.insert(
        items.begin() + static_cast<std::ptrdiff_t>(at),
        std::make_unique<dri_CItemShort>(DXI_TAG_SHORT, static_cast<uint16_t>(GetShortNbBytes()),
                                         static_cast<uint16_t>(first)));

    const uint32_t padding =
        items.size() == kHieOneEntry ? 0 : EntryPadding(DXI_FIELD_ADDRESS, m_ulEntryAlign);
    FrameEntries(items, kHieHeadItems + 2, padding);
    AddValue(0, static_cast<uint16_t>(GetAddressNbBytes()), GetAddressItemTag());
    AddValue(0, static_cast<uint16_t>(GetShortNbBytes()), DXI_TAG_SHORT);
    Comment("  * Terminator");
    InsertPads(items, items.size(), padding);
    Encode(DXI_WRITE_TEXTS);
    return 0;
}

// ---------------------------------------------------------------- __DEFPROG

dxi_CDefProgTable::dxi_CDefProgTable()
    : dxi_CResDefTable(DXI_KIND_DEFPROG), m_ulEntryAlign(EntryAlignment(ShortAlignment())) {}

int32_t dxi_CDefProgTable::CreateFromList(dri_CItemList& items) {
    TitleList(items, "__DEFPROG");
    const uint32_t padding = EntryPadding(DXI_FIELD_SHORT, m_ulEntryAlign);
    FrameEntries(items, 1, padding);
    AddValue(0, static_cast<uint16_t>(GetShortNbBytes()), DXI_TAG_SHORT);
    AddValue(0, static_cast<uint16_t>(GetShortNbBytes()), DXI_TAG_SHORT);
    Comment("  * Terminator");
    InsertPads(items, items.size(), padding);
    Encode(DXI_SKIP_TEXTS);
    return 0;
}
