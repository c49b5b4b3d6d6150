#include "toolchain/image/Dxi_PouCodeTable.h"

#include "toolchain/image/Dxi_KeptTables.h"

int32_t dxi_CPouCodeTable::CreateFromList(dri_CItemList& items) {
    const std::string title = "****** __" + m_strName + "_CODE ******";
    items.insert(items.begin(),
                 dri_Inserted(std::make_unique<dri_CItemText>(
                     DXI_TAG_TEXT, static_cast<uint16_t>(title.size()), title, DXI_LISTING_COMMENT)));
    AttachItems(items);
    // The bytes of a table encoded for an earlier image when nothing they
    // come from differs.
    SetEncoded(m_bKeptAlone ? dxi_kept_tables::Encode(m_encode, *GetItems(), DXI_SKIP_TEXTS)
                            : m_encode.EncodeTable(*GetItems(), DXI_SKIP_TEXTS),
               DXI_SKIP_TEXTS);
    return 0;
}

int32_t dxi_CItemListTable::CreateFromList(dri_CItemList& items) {
    AttachItems(items);
    // The symbols tables of a resource whose variables, types and POUs did
    // not change are those of its earlier image.
    SetEncoded(dxi_kept_tables::Emit(m_encode, *GetItems(), DXI_WRITE_TEXTS), DXI_WRITE_TEXTS);
    return 0;
}
