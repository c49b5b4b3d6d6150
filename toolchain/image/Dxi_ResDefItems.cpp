#include "toolchain/image/Dxi_ResDefItems.h"

#include <iterator>

namespace dxi_res_def {

namespace {

const DDM_CMemoryModel* Model() { return dxi_CCode::GetMemoryModel(); }

uint32_t Units(int32_t bytes) {
    return static_cast<uint32_t>(bytes / dxi_CBinTable::GetUnitFactor());
}

void ReplaceText(dri_CItemList& items, size_t at, uint16_t size, int32_t flag) {
    if (at >= items.size() || !IsText(*items[at])) return;
    items[at] = std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, items[at]->GetText(), flag);
}

}  // namespace

uint32_t ItemValue(const dri_CItem& item) {
    switch (item.GetTag()) {
        case DXI_TAG_TEXT:
            return 0;
        case DXI_TAG_BYTE:
        case DXI_TAG_PAD:
            return item.GetByte();
        case DXI_TAG_SHORT:
            return item.GetShort();
        case DXI_TAG_LONG:
        case DXI_TAG_VA_OFFSET:
            return item.GetLong();
        case DXI_TAG_LONGLONG:
            return static_cast<uint32_t>(item.GetLongLong());
        default:
            return item.GetValue();
    }
}

void SetItemValue(dri_CItem& item, uint32_t value) {
    switch (item.GetTag()) {
        case DXI_TAG_SHORT:
            item.SetShort(static_cast<uint16_t>(value));
            break;
        case DXI_TAG_LONG:
        case DXI_TAG_VA_OFFSET:
            item.SetLong(value);
            break;
        case DXI_TAG_LONGLONG:
            item.SetLongLong(value);
            break;
        default:
            item.SetValue(value);
            break;
    }
}

bool IsText(const dri_CItem& item) { return item.GetTag() == DXI_TAG_TEXT; }

bool IsPadByte(const dri_CItem& item) { return item.GetTag() == DXI_TAG_BYTE; }

bool TextStartsWith(const dri_CItem& item, std::string_view prefix) {
    return IsText(item) && item.TextRef().starts_with(prefix);
}

bool IsTitle(const dri_CItem& item) { return TextStartsWith(item, "******"); }

void MakeDataText(dri_CItemList& items, size_t at, uint16_t size) {
    ReplaceText(items, at, size, DXI_DATA_TEXT);
}

void MakeComment(dri_CItemList& items, size_t at) {
    if (at >= items.size()) return;
    ReplaceText(items, at, static_cast<uint16_t>(items[at]->TextRef().size()), DXI_LISTING_COMMENT);
}

std::unique_ptr<dri_CItem> NewComment(const std::string& text) {
    return std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(text.size()), text,
                                           DXI_LISTING_COMMENT);
}

void AppendPads(dri_CItemList& items, uint32_t units) {
    if (units == 0) return;
    const uint32_t bytes = units * static_cast<uint32_t>(dxi_CBinTable::GetUnitFactor());
    for (uint32_t k = 0; k < bytes; ++k)
        items.push_back(std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, 1, 0));
    items.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 1, " ", DXI_LISTING_COMMENT));
}

size_t InsertPads(dri_CItemList& items, size_t at, uint32_t units) {
    if (units == 0) return 0;
    dri_CItemList pads;
    AppendPads(pads, units);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(pads.begin()),
                 std::make_move_iterator(pads.end()));
    return pads.size();
}

uint32_t RawShort() { return Units(dxi_CBinTable::GetShortNbBytes()); }
uint32_t RawLong() { return Units(dxi_CBinTable::GetLongNbBytes()); }
uint32_t RawAddress() { return Units(dxi_CBinTable::GetAddressNbBytes()); }

uint32_t FieldStart(uint32_t offset, int32_t fieldClass) {
    uint32_t end = offset;
    dxi_CBinTable::AdvanceOffset(end, fieldClass);
    switch (fieldClass) {
        case DXI_FIELD_SHORT:
            return end - RawShort();
        case DXI_FIELD_LONG:
            return end - RawLong();
        case DXI_FIELD_ADDRESS:
            return end - RawAddress();
        default:
            return offset;
    }
}

uint32_t PaddingTo(uint32_t offset, uint32_t alignment) {
    uint32_t aligned = offset;
    if (!DDM_IsAligned(aligned, alignment)) DDM_AlignUp(aligned, alignment);
    return aligned - offset;
}

uint32_t EntryAlignment(uint32_t otherwise) {
    const DDM_CMemoryModel* model = Model();
    if (model && model->GetAlignEntries() != 0) return static_cast<uint32_t>(model->GetMaxAlign());
    return otherwise;
}

uint32_t ShortAlignment() {
    const DDM_CMemoryModel* model = Model();
    return model ? static_cast<uint32_t>(model->GetAlignShort()) : 1;
}

uint32_t AddressAlignment() {
    const DDM_CMemoryModel* model = Model();
    if (!model) return 1;
    return static_cast<uint32_t>(model->GetAddressSize() == 16 ? model->GetAlignShort()
                                                               : model->GetAlignLong());
}

}  // namespace dxi_res_def

using namespace dxi_res_def;

void dxi_CResDefTable::Title(const std::string& name) {
    NewItemList();
    Comment("****** " + name + " ******");
}

dri_CItem* dxi_CResDefTable::Comment(const std::string& text) {
    return AddComment(text, static_cast<uint16_t>(text.size()), DXI_LISTING_COMMENT);
}

dri_CItem* dxi_CResDefTable::Short(uint32_t value, const std::string& comment) {
    dri_CItem* item = AddValue(value, static_cast<uint16_t>(GetShortNbBytes()), DXI_TAG_SHORT);
    Comment(comment);
    return item;
}

dri_CItem* dxi_CResDefTable::Long(uint32_t value, const std::string& comment) {
    dri_CItem* item = AddValue(value, static_cast<uint16_t>(GetLongNbBytes()), DXI_TAG_LONG);
    Comment(comment);
    return item;
}

dri_CItem* dxi_CResDefTable::Address(uint32_t value, const std::string& comment) {
    dri_CItem* item =
        AddValue(value, static_cast<uint16_t>(GetAddressNbBytes()), GetAddressItemTag());
    Comment(comment);
    return item;
}

void dxi_CResDefTable::TitleList(dri_CItemList& items, const std::string& name) {
    items.insert(items.begin(), NewComment("****** " + name + " ******"));
    AttachItems(items);
}

size_t dxi_COemTextConverter::Convert(dri_CItemList& items, size_t start) {
    constexpr uint16_t kOemTextSize = 16;
    bool oemTexts = false;
    size_t at = start;
    while (at < items.size()) {
        const dri_CItem& item = *items[at];
        if (IsTitle(item)) return at + 1;
        if (!IsText(item)) {
            // The value, the items after it and its comment.
            for (++at; at < items.size() && !IsText(*items[at]); ++at) {
            }
            ++at;
            continue;
        }
        if (at + 1 < items.size() && TextStartsWith(*items[at + 1], " * OEM")) oemTexts = true;
        MakeDataText(items, at, oemTexts ? kOemTextSize : item.GetSize());
        at += 2;
    }
    return items.size();
}
