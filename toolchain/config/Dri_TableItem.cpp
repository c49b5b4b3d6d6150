/*
 * Resolves symbol references while a record file is read back, and gives items without text one
 * shared empty string. PutObjectCode tries the main table, then the fallback, and returns an item
 * even when both fail.
 */
#include "toolchain/config/Dri_TableItem.h"

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "platform/trace/QzCTrace.h"

const std::string& dri_CItem::TextRef() const {
    // Static, because callers get a reference that has to outlive the call.
    static const std::string none;
    return none;
}

dri_CItemText::dri_CItemText(uint16_t size, std::string text, int32_t flag)
    : dri_CItemText(DRI_TAG_COMMENT, size, std::move(text), flag) {}

dri_CItemCode::dri_CItemCode(uint32_t code, uint16_t size)
    : dri_CItem(DRI_TAG_CODE, size), m_ulCode(code) {}

std::unique_ptr<dri_CObject> dri_CObject::PutObjectCode(const cls_gclb0tsy* table, uint16_t tag,
                                                        uint16_t size, uint32_t number,
                                                        int& missing,
                                                        const cls_gclb0tsy* fallback) {
    const auto n = static_cast<int32_t>(number);
    cls_gclb0smb* symbol = table ? table->GetAt(n) : nullptr;
    if (!symbol && fallback) symbol = fallback->GetAt(n);
    if (!symbol) {
        // Set on failure but not cleared on success, so one flag can collect misses over many
        // calls; the caller zeroes it first.
        missing = 1;
        QzCTrace_CTrace().Trace("dri_CObject::PutObjectCode -> the symbol <" + std::to_string(n) +
                                "> isn't into the symbol table");
    }
    return std::make_unique<dri_CObject>(tag, size, number, symbol);
}
