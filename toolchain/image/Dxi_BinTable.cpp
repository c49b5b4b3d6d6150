/*
 * Turns lists of typed items into the bytes of a module's tables, and writes those bytes and their
 * hexadecimal listing to open files. A table's items come from its own Add calls or from a list
 * that another object hands over; encoding turns them into bytes, which the writing calls then
 * append to the module file. Field sizes are read from the generation bound to the thread, so
 * InitSizes must have run before items are added or offsets moved. A field table may leave out its
 * listing comments when encoding and rebuild the full list only if a listing is requested.
 */
#include "toolchain/image/Dxi_BinTable.h"

#include <algorithm>
#include <cstring>

namespace dxi_bin_table {

// Kinds whose item list belongs to the object that made it.
constexpr uint8_t kBorrowedKinds[] = {3,  5,  20, 26, 27, 31, 33, 34, 35, 36, 37,
                                      38, 40, 41, 42, 43, 44, 45, 46, 50, 51, 52};

// Byte offset and width of the module check sum in a module header.
constexpr size_t kCheckSumOffset = 24;
// One past the last byte of the four-byte sum, so bytes shorter than 28 carry none.
constexpr size_t kCheckSumEnd = 28;

bool Put(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The listing text with CR LF line ends.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        // Each LF gets a CR before it without a look at the preceding character, so the text must
        // come with bare LF: "a\r\n" would become "a\r\r\n".
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

}  // namespace dxi_bin_table

dxi_CBinTable::dxi_CBinTable(uint8_t kind) : m_ucKind(kind) {}

void dxi_CBinTable::InitSizes(const DDM_CMemoryModel& model) {
    dxi_CGeneration& sizes = Sizes();
    sizes.shortBytes = model.GetNbBytes(DDM_CLASS_SHORT);
    sizes.longBytes = model.GetNbBytes(DDM_CLASS_LONG);
    sizes.longLongBytes = model.GetNbBytes(DDM_CLASS_LONGLONG);
    sizes.byteBytes = model.GetNbBytes(DDM_CLASS_BYTE);
    // This is the width in bits, which is compared with 16 to choose between short and long
    // addresses, whereas addressBytes below counts bytes.
    sizes.addressWidth = model.GetAddressSize();
    sizes.unitFactor = model.GetUnitSize();
    sizes.addressBytes = model.GetNbBytes(DDM_CLASS_ADDRESS);
}

// A kind absent from the list counts as an owner, the default kind 0 included, so a new kind whose
// items stay with their creator must be added to the list.
bool dxi_CBinTable::IsItemOwner(uint8_t kind) {
    return std::find(std::begin(dxi_bin_table::kBorrowedKinds),
                     std::end(dxi_bin_table::kBorrowedKinds),
                     kind) == std::end(dxi_bin_table::kBorrowedKinds);
}

dri_CItemList& dxi_CBinTable::NewItemList() {
    // Destroys the items made before, so pointers returned by earlier Add calls on the own list
    // become invalid. A list that was only referred to stays untouched.
    m_ownItems.clear();
    m_pItems = &m_ownItems;
    return m_ownItems;
}

void dxi_CBinTable::AttachItems(dri_CItemList& items) {
    // The own list handed back in must not reach the move below: moving it onto itself and then
    // clearing it would lose the items.
    if (&items == &m_ownItems) {
        m_pItems = &m_ownItems;
    } else if (IsItemOwner(m_ucKind)) {
        m_ownItems = std::move(items);
        // A moved-from list has no guaranteed content, so it is emptied explicitly for the creator
        // that still holds it.
        items.clear();
        m_pItems = &m_ownItems;
    } else {
        m_pItems = &items;
    }
}

// The list keeps ownership of the item; the returned pointer lives only as long as the item stays
// in the list. With a borrowed list, the item is appended to the creator's own list.
dri_CItem* dxi_CBinTable::AddComment(const std::string& text, uint16_t size, int32_t flag) {
    if (!m_pItems) NewItemList();
    m_pItems->push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, text, flag));
    return m_pItems->back().get();
}

dri_CItem* dxi_CBinTable::AddValue(uint32_t value, uint16_t size, uint16_t tag) {
    // The item is built before the list is touched, so an unknown tag returns null without
    // creating a list.
    std::unique_ptr<dri_CItem> item;
    switch (tag) {
        case DXI_TAG_BYTE:
        case DXI_TAG_FLAG:
            // Both tags store a plain byte item; `size` is ignored here and only the low 8 bits
            // are kept, so 0x1FF gives 0xFF.
            item = std::make_unique<dri_CItemByte>(
                DXI_TAG_BYTE, static_cast<uint16_t>(GetByteNbBytes()), static_cast<uint8_t>(value));
            break;
        case DXI_TAG_SHORT:
            item =
                std::make_unique<dri_CItemShort>(DXI_TAG_SHORT, size, static_cast<uint16_t>(value));
            break;
        case DXI_TAG_LONG:
            item = std::make_unique<dri_CItemLong>(DXI_TAG_LONG, size, value);
            break;
        default:
            return nullptr;
    }
    if (!m_pItems) NewItemList();
    m_pItems->push_back(std::move(item));
    return m_pItems->back().get();
}

dri_CItem* dxi_CBinTable::AddLongLong(uint32_t low, uint32_t high, uint16_t size) {
    if (!m_pItems) NewItemList();
    m_pItems->push_back(std::make_unique<dri_CItemLongLong>(DXI_TAG_LONGLONG, size, low, high));
    return m_pItems->back().get();
}

// Reads the encoder's memory model and not the generation sizes; without a model the offset stays
// as it is. With one-byte units and a 4-byte long aligned to 4, offset 5 is raised to 8 and then
// moved to 12.
void dxi_CBinTable::AdvanceOffset(uint32_t& offset, int32_t fieldClass) {
    const DDM_CMemoryModel* model = dxi_CEncode::GetMemoryModel();
    if (!model) return;
    const bool wide = model->GetAddressSize() != 16;
    int32_t storageClass = 0;
    int32_t alignment = 0;
    switch (fieldClass) {
        case DXI_FIELD_SHORT:
            storageClass = DDM_CLASS_SHORT, alignment = model->GetAlignShort();
            break;
        case DXI_FIELD_LONG:
            storageClass = DDM_CLASS_LONG, alignment = model->GetAlignLong();
            break;
        case DXI_FIELD_LONGLONG:
            storageClass = DDM_CLASS_LONGLONG, alignment = model->GetAlignLongLong();
            break;
        case DXI_FIELD_BYTE:
            storageClass = DDM_CLASS_BYTE, alignment = model->GetAlignByte();
            break;
        case DXI_FIELD_ADDRESS:
            storageClass = wide ? DDM_CLASS_LONG : DDM_CLASS_SHORT;
            alignment = wide ? model->GetAlignLong() : model->GetAlignShort();
            break;
        default:
            return;
    }
    if (!DDM_IsAligned(offset, static_cast<uint32_t>(alignment)))
        DDM_AlignUp(offset, static_cast<uint32_t>(alignment));
    // Offsets count memory units, so the byte size is divided by the unit size: a 4-byte long adds
    // 2 when a unit is 2 bytes.
    offset += static_cast<uint32_t>(model->GetNbBytes(storageClass) / model->GetUnitSize());
}

uint32_t dxi_CBinTable::AlignOffset(uint32_t& offset, uint32_t alignment, bool addPads,
                                    dri_CItemList& list) {
    // An aligned offset adds neither pad bytes nor the blank comment.
    if (DDM_IsAligned(offset, alignment)) return 0;
    const uint32_t before = offset;
    DDM_AlignUp(offset, alignment);
    const uint32_t padding = offset - before;
    if (addPads) {
        // The padding is in units while each item is one byte: going from offset 6 to 8 with a
        // unit factor of 2 takes 4 pad items.
        for (uint32_t k = 0; k < padding * static_cast<uint32_t>(GetUnitFactor()); ++k)
            list.push_back(dri_Inserted(std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, 1, 0)));
        // This comment brings the layout's unit count back to its byte count after the single pad
        // bytes, so it is needed even in a list made without listing comments.
        list.push_back(dri_Inserted(
            std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 1, " ", DXI_LISTING_COMMENT)));
    }
    return padding;
}

uint32_t dxi_CBinTable::AlignOffset(uint32_t& offset, uint32_t alignment, bool addPads) {
    if (!m_pItems) NewItemList();
    return AlignOffset(offset, alignment, addPads, *m_pItems);
}

void dxi_CBinTable::Encode(int32_t writeTexts) {
    if (!m_pItems) NewItemList();
    SetEncoded(m_encode.EncodeTable(*m_pItems, writeTexts), writeTexts);
}

void dxi_CBinTable::SetEncoded(dxi_CMemFile bytes, int32_t writeTexts) {
    // GetBytes prefers the shared bytes, so they must be dropped or they would hide the new ones.
    m_pShared.reset();
    m_encoded = std::move(bytes);
    m_lWriteTexts = writeTexts;
}

void dxi_CBinTable::SetSharedEncoded(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                     int32_t writeTexts) {
    // Frees the table's own bytes, which the shared ones replace.
    m_encoded = dxi_CMemFile();
    m_pShared = std::move(bytes);
    m_lWriteTexts = writeTexts;
}

const std::vector<uint8_t>& dxi_CBinTable::BytesToWrite() {
    const std::vector<uint8_t>& bytes = GetBytes();
    // Shorter bytes leave the sum kept earlier unchanged. The table kind is not checked, so the
    // value has a meaning only for a module header.
    if (bytes.size() >= dxi_bin_table::kCheckSumEnd)
        std::memcpy(&m_ulModuleCheckSum, bytes.data() + dxi_bin_table::kCheckSumOffset,
                    sizeof m_ulModuleCheckSum);
    return bytes;
}

bool dxi_CBinTable::WriteTo(std::FILE* file) {
    const std::vector<uint8_t>& bytes = BytesToWrite();
    // A table without bytes succeeds and writes nothing.
    if (bytes.empty()) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool dxi_CBinTable::WriteListing(std::FILE* file, uint32_t& address, int32_t addressBytes) const {
    // A const method cannot create the missing list, so an empty one stands in for it.
    static const dri_CItemList kNone;
    return WriteListingOf(m_pItems ? *m_pItems : kNone, file, address, addressBytes);
}

bool dxi_CBinTable::WriteListingOf(const dri_CItemList& items, std::FILE* file, uint32_t& address,
                                   int32_t addressBytes) const {
    // Uses the text mode of the last encoding, so the listing follows the same choice as the
    // bytes.
    const std::string text = m_encode.TraceTable(items, m_lWriteTexts, address, addressBytes);
    return dxi_bin_table::Put(file, dxi_bin_table::WithCrLf(text));
}

bool dxi_CBinTable::WriteTexts(std::FILE* file) const {
    if (!m_pItems) return true;
    std::string texts;
    for (const auto& item : *m_pItems) texts += item->TextRef();
    return dxi_bin_table::Put(file, dxi_bin_table::WithCrLf(texts));
}

bool dxi_CFieldTable::CommentsChangeNoLayout() {
    const int32_t unit = GetUnitFactor();
    // A unit of 0 yields false before any remainder is taken. With a 4-byte long and a 2-byte
    // short, a unit of 2 passes and a unit of 4 fails on the short.
    return unit > 0 && GetLongNbBytes() % unit == 0 && GetShortNbBytes() % unit == 0;
}

void dxi_CFieldTable::EncodeFields() {
    m_bBare = !m_bListed && CommentsChangeNoLayout();
    // When this succeeds no list is made and Encode is skipped, so the override must have stored
    // the bytes itself.
    if (m_bBare && EncodeWithoutList()) return;
    AddFieldItems(NewItemList(), !m_bBare);
    Encode(DXI_WRITE_TEXTS);
}

bool dxi_CFieldTable::WriteListing(std::FILE* file, uint32_t& address, int32_t addressBytes) const {
    if (!m_bBare) return dxi_CBinTable::WriteListing(file, address, addressBytes);
    // Made without its comments: the whole list again, laid out as the own
    // list was.
    dri_CItemList items;
    AddFieldItems(items, true);
    // The returned bytes are dropped; the call is made for the layout that the listing needs.
    m_encode.EncodeTable(items, DXI_WRITE_TEXTS);
    return WriteListingOf(items, file, address, addressBytes);
}

int32_t DXI_GetShortNbBytes() { return dxi_CBinTable::GetShortNbBytes(); }
int32_t DXI_GetLongNbBytes() { return dxi_CBinTable::GetLongNbBytes(); }

void dxi_CAddressList::SetOffset(uint32_t& offset) {
    // An empty list takes no room and keeps its recorded offset.
    if (m_variables.empty()) return;
    m_ulOffset = offset;
    const auto rawAddress =
        static_cast<uint32_t>(dxi_CBinTable::GetAddressNbBytes() / dxi_CBinTable::GetUnitFactor());
    // Three 4-byte addresses with a unit factor of 2 move the offset by 6. The terminator is not
    // counted here.
    offset += rawAddress * static_cast<uint32_t>(m_variables.size());
}

namespace dxi_bin_table {

// The item width follows the address width, and must match the address size by which SetOffset
// moves the offset. With 16-bit addresses the upper half of the value is cut off.
void AddAddress(dri_CItemList& items, uint32_t address, const std::string& comment) {
    if (dxi_CBinTable::GetAddressWidth() == 16)
        items.push_back(std::make_unique<dri_CItemShort>(
            DXI_TAG_SHORT, static_cast<uint16_t>(dxi_CBinTable::GetShortNbBytes()),
            static_cast<uint16_t>(address)));
    else
        items.push_back(std::make_unique<dri_CItemLong>(
            DXI_TAG_LONG, static_cast<uint16_t>(dxi_CBinTable::GetLongNbBytes()), address));
    items.push_back(std::make_unique<dri_CItemText>(
        DXI_TAG_TEXT, static_cast<uint16_t>(comment.size()), comment, DXI_LISTING_COMMENT));
}

}  // namespace dxi_bin_table

void dxi_CAddressList::AddAddressItems(dri_CItemList& items) const {
    for (const Variable& v : m_variables)
        dxi_bin_table::AddAddress(items, v.address, "  * VA of : " + v.name);
}

void DXI_AddTerminator(dri_CItemList& items) {
    // Goes through AddAddress so that the zero is as wide as the addresses it ends.
    dxi_bin_table::AddAddress(items, 0, "  * Terminator");
}
