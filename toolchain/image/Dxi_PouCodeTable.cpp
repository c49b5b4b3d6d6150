#include "toolchain/image/Dxi_PouCodeTable.h"

int32_t dxi_CPouCodeTable::CreateFromList(dri_CItemList& items) {
    const std::string title = "****** __" + m_strName + "_CODE ******";
    items.insert(items.begin(),
                 dri_Inserted(std::make_unique<dri_CItemText>(
                     DXI_TAG_TEXT, static_cast<uint16_t>(title.size()), title, DXI_LISTING_COMMENT)));
    AttachItems(items);
    Encode(DXI_SKIP_TEXTS);
    return 0;
}

int32_t dxi_CItemListTable::CreateFromList(dri_CItemList& items) {
    AttachItems(items);
    SetEncoded(m_encode.EliminateLinkCommand(*GetItems(), DXI_WRITE_TEXTS, 0), DXI_WRITE_TEXTS);
    return 0;
}
